#pragma once

namespace velmora {

class MonitoredChannel;
struct MonitorBar;

// Binds a monitor tab's bar to its channel: the refresh button runs a refresh and is disabled while one
// runs; the switch starts and stops monitoring with the period the list shows at that moment; the alarm
// check box says whether a change sounds; a channel that stops its own monitoring unticks the switch.
void bindMonitorBar(const MonitorBar& bar, MonitoredChannel& channel);

} // namespace velmora
