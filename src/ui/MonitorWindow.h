#pragma once

#include <QString>

class QSystemTrayIcon;
class QWidget;

namespace velmora {

// What the monitoring channels use of the main window: the status text, the clock text, the monitor log,
// the tray icon for balloons and a parent for message boxes.
class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;
    virtual void setStatusText(const QString& text) = 0;
    virtual QString clockText() const = 0;
    virtual void appendLog(const QString& line) = 0;
    virtual QSystemTrayIcon* trayIcon() const = 0;
    virtual QWidget* boxParent() = 0;

    // A log line: the message immediately followed by the clock text.
    void logWithClock(const QString& message) { appendLog(message + clockText()); }
};

} // namespace velmora
