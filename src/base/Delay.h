#pragma once

namespace velmora {

// Waits the given milliseconds (as the clock scales them) while the program keeps handling events, so
// other handlers (the clock, clicks, timers) run inside the wait. Always handles pending events once, even
// for 0.
void Delay(int ms);

} // namespace velmora
