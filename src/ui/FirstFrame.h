#pragma once

#include <functional>

class QWidget;

namespace velmora {

// Runs `then` `ms` after the window's first frame, which Qt draws as the window is first exposed (at once
// from now when it is on the screen already): work that must not delay that frame, however long the start
// takes on a slow machine. Called once the window has been shown.
void afterFirstFrame(QWidget& window, int ms, std::function<void()> then);

} // namespace velmora
