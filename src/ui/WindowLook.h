#pragma once

class QFont;
class QPalette;

namespace velmora {

// The window's font: 12 pixels of a CJK serif face standing for "宋体" (SimSun where it exists, else the
// AR PL UMing or Noto Serif CJK faces the project installs).
QFont windowFont();

// The light button-face palette, with grey text for disabled controls.
QPalette windowPalette();

// One coherent look for the whole application: the Fusion style, a light button-face palette, the window
// font and the compiled-in pictures. Safe to call more than once.
void applyWindowLook();

} // namespace velmora
