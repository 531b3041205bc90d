#pragma once

#include <QString>
#include <functional>
#include <optional>

class QSystemTrayIcon;

namespace velmora {

// Whether the desktop has a notification area (many Linux desktops have none). Tests decide it.
bool trayAvailable();
void setTrayAvailableForTests(std::optional<bool> available);

struct BalloonMessage {
    QString title;    // at most 63 characters
    QString text;     // at most 255 characters
    int iconKind;     // 0 none, 1 information, 2 warning, 3 error
    int milliseconds; // how long the desktop should show it
};
BalloonMessage makeBalloon(const QString& title, const QString& text, int iconKind, int seconds);

enum class BalloonRoute { Tray, DesktopNotification, Nowhere };

// Shows the message as a balloon on the tray icon; where there is no tray, through the desktop's
// notification service (org.freedesktop.Notifications); where neither exists, nowhere, without failing.
// Returns at once.
BalloonRoute showTrayBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int iconKind,
                             int seconds);
// Tests see the balloons instead of the desktop; an empty function puts the desktop back.
void setBalloonRecorderForTests(std::function<void(const BalloonMessage&)> recorder);

} // namespace velmora
