#pragma once

class QFont;
class QPalette;

namespace velmora {

// The window's font: 12 pixels of one CJK serif face standing for "宋体": SimSun where it exists, else the
// Noto Serif CJK or AR PL UMing faces the project installs. The application font, set before any widget.
QFont windowFont();

// The light button-face palette, with grey text for disabled controls.
QPalette windowPalette();

// One coherent look for the whole application: the Fusion style, a light button-face palette, the window
// font and the compiled-in pictures. Safe to call more than once.
void applyWindowLook();

// Loads Qt's Chinese translations for its own texts (buttons, menus, dialogs), once; false when they are
// not installed. Part of the window look.
bool useChineseQtTexts();

} // namespace velmora
