#pragma once

#include <QString>

class QSystemTrayIcon;

namespace velmora {

// How a refresh tells that its service does not answer.
enum class BusyReport {
    StatusAndBalloon, // the busy text on the status bar and in a balloon
    Status,           // on the status bar alone
    Box,              // in an information box over the channel's window
};

// What tells the refreshes' first steps apart: their texts and switches.
struct RefreshSteps {
    const char* tag;       // in front of the start line, the box and the logged busy line: "[1]" …; "" for none
    const char* startText; // on the status bar and in the log
    const char* busyText;  // the report of a service that does not answer
    bool clockOnStatus;    // the start and busy status texts carry the clock
    bool logs;             // the separator, the start line and the busy line go to the monitor log
    BusyReport busyReport = BusyReport::StatusAndBalloon;
};

QString logSeparator(); // 38 hyphens, in front of every logged refresh

// The balloon of a service that is busy: "提示", information icon, 10 seconds.
void showBusyBalloon(QSystemTrayIcon* tray, const QString& text);

} // namespace velmora
