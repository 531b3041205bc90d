#pragma once

class QWidget;

namespace velmora {

// Hides the window and makes it a tool window, which desktops leave out of the taskbar, for the rest of
// the run: showing it again brings no taskbar entry back.
void hideTaskbarEntry(QWidget* window);

} // namespace velmora
