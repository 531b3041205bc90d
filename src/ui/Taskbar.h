#pragma once

class QWidget;

namespace velmora {

// Hides the window and keeps it out of the taskbar for the rest of the run: showing it again brings no
// taskbar entry back.
void hideTaskbarEntry(QWidget* window);

// Asks the window manager to leave the window out of the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR
// under X11): many window managers list a tool window all the same. Nothing elsewhere.
void keepOutOfTaskbar(QWidget* window);

} // namespace velmora
