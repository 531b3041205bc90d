#pragma once

#include <QString>

namespace velmora {

class MonitorWindow;
struct MonitorBar;

// What tells the refreshes' first steps apart: their texts and switches.
struct RefreshSteps {
    const char* tag;       // in front of the start line, the box and the logged busy line: "[1]" …; "" for none
    const char* startText; // on the status bar and in the log
    const char* busyText;  // on the status bar and in the balloon when the service does not answer
    bool clockOnStatus;    // the start and busy status texts carry the clock
    bool logs;             // the separator, the start line and the busy line go to the monitor log
};

QString logSeparator(); // 38 hyphens, in front of every logged refresh

// The balloon of a service that is busy: "提示", information icon, 10 seconds.
void showBusyBalloon(MonitorWindow& window, const QString& text);

// The first steps of every refresh: the start text on the status bar and in the log, the window painted,
// the connection check with its modal box, and the service's probe with the busy report. A channel with a
// monitor bar stops its own monitoring when the probe fails. False when the refresh ends here.
bool beginRefresh(const RefreshSteps& steps, MonitorWindow& window, const QString& probeUrl, MonitorBar* bar = nullptr);

} // namespace velmora
