/*
 * Delivers a balloon along the first route that works: a test recorder, then the tray icon when
 * the desktop has a notification area, then a D-Bus call to the desktop's notification service.
 * makeBalloon trims the texts and turns seconds into milliseconds before any route sees them.
 * Function-local statics hold both test hooks, so tests can replace the recorder and the tray
 * answer at any time.
 */
#include "alerts/TrayBalloon.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace velmora {

namespace {
std::function<void(const BalloonMessage&)>& recorder() {
    static std::function<void(const BalloonMessage&)> record;
    return record;
}

std::optional<bool>& trayOverride() {
    static std::optional<bool> available;
    return available;
}

// Kinds outside 1 to 3 give no icon.
QSystemTrayIcon::MessageIcon trayIconKind(int kind) {
    switch (kind) {
    case 1:
        return QSystemTrayIcon::Information;
    case 2:
        return QSystemTrayIcon::Warning;
    case 3:
        return QSystemTrayIcon::Critical;
    default:
        return QSystemTrayIcon::NoIcon;
    }
}

// The freedesktop notification icons that match the balloon's kinds.
QString notificationIcon(int kind) {
    switch (kind) {
    case 1:
        return QStringLiteral("dialog-information");
    case 2:
        return QStringLiteral("dialog-warning");
    case 3:
        return QStringLiteral("dialog-error");
    default:
        return {};
    }
}

bool sendDesktopNotification(const BalloonMessage& message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The arguments follow the Notify signature: application name, replaces id 0 (a new
    // notification), icon, summary, body, no actions, no hints, and the timeout in milliseconds.
    call << QStringLiteral("Velmora") << 0u << notificationIcon(message.iconKind) << message.title << message.text
         << QStringList() << QVariantMap() << message.milliseconds;
    // send only reports that the call was queued, so DesktopNotification does not mean that a
    // notification appeared.
    return bus.send(call); // no waiting for the answer: the alarm goes on at once
}
} // namespace

bool trayAvailable() {
    return trayOverride() ? *trayOverride() : QSystemTrayIcon::isSystemTrayAvailable();
}

void setTrayAvailableForTests(std::optional<bool> available) {
    trayOverride() = available;
}

void setBalloonRecorderForTests(std::function<void(const BalloonMessage&)> record) {
    recorder() = std::move(record);
}

BalloonMessage makeBalloon(const QString& title, const QString& text, int iconKind, int seconds) {
    // For example, seconds 10 gives 10000 milliseconds, and a 300-character text keeps its first
    // 255 characters.
    return {title.left(63), text.left(255), iconKind, seconds * 1000};
}

BalloonRoute showTrayBalloon(QSystemTrayIcon* tray, const QString& title, const QString& text, int iconKind,
                             int seconds) {
    const BalloonMessage message = makeBalloon(title, text, iconKind, seconds);
    // A set recorder takes every message and reports Tray, even when there is no tray icon.
    if (recorder()) {
        recorder()(message);
        return BalloonRoute::Tray;
    }
    if (tray && trayAvailable()) {
        tray->showMessage(message.title, message.text, trayIconKind(message.iconKind), message.milliseconds);
        return BalloonRoute::Tray;
    }
    return sendDesktopNotification(message) ? BalloonRoute::DesktopNotification : BalloonRoute::Nowhere;
}

} // namespace velmora
