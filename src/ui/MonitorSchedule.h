#pragma once

#include "ui/Handlers.h"

#include <functional>

namespace velmora {

struct MonitorBar;

// The monitoring switch of a channel changed. Switched on: one refresh at once (an error it raises goes to
// the channel's error target, and monitoring starts all the same), then, if the switch is still on, the
// timer with the period chosen in the list. Switched off: the timer stops with interval 0.
void monitorSwitchChanged(MonitorBar& bar, const std::function<void()>& refresh, const ErrorTarget& errors);

// The service is unreachable: the channel stops monitoring itself, as the user's untick would.
void stopMonitoring(MonitorBar& bar);

// One run of a channel's refresh: skipped when one is already running (a tick or a switch-on that comes
// meanwhile), otherwise the button stays disabled until the run ends, whichever way it ends.
class RefreshRun {
public:
    RefreshRun(bool& running, QWidget* button);
    ~RefreshRun();
    RefreshRun(const RefreshRun&) = delete;
    RefreshRun& operator=(const RefreshRun&) = delete;
    bool skipped() const { return !owns; }

private:
    bool& running;
    bool owns;
    std::optional<DisabledWhileRunning> disabled;
};

} // namespace velmora
