#pragma once

#include <functional>

class QObject;

namespace velmora {

// Runs `then` after the given milliseconds (as the clock scales them), from the event loop, while the
// context object exists. Nothing waits meanwhile: a step that pauses goes on from here.
void afterDelay(int ms, QObject* context, std::function<void()> then);

} // namespace velmora
