// Without a tray, a balloon reaches the user through the desktop's notification service. A private
// session bus with a stand-in for that service shows what the program sends.
#include "alerts/TrayBalloon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace velmora;

namespace {
// Stands in for the desktop notification service: the class-info name is the interface Qt exports
// the slots under, and Notify matches the spec's call (app name, replaced id, icon, summary, body,
// actions, hints, timeout), storing the fields checked below.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        QString app, icon, summary, body;
        int timeout;
    };
    QList<Received> received;

public Q_SLOTS:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int timeout) {
        received.append({app, icon, summary, body, timeout});
        // The received count serves as the notification id, so ids start at 1.
        return static_cast<uint>(received.size());
    }
};
} // namespace

class TestDesktopNotifications : public QObject {
    Q_OBJECT

    QProcess bus;
    FakeNotifications service;

private Q_SLOTS:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // A private daemon keeps the user's session bus out of the way; --print-address writes its
        // address as the first line of output, read once it arrives.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(bus.waitForStarted());
        QTRY_VERIFY(bus.canReadLine());
        const QByteArray address = bus.readLine().trimmed();
        // Pointing the session bus variable at this daemon routes the program's notification to
        // it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // The fake is exported on its own named connection, which then owns the service name the
        // program calls.
        QDBusConnection serviceSide =
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("notifications"));
        QVERIFY(serviceSide.isConnected());
        QVERIFY(serviceSide.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(serviceSide.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void cleanupTestCase() {
        // The named connection is dropped before the daemon is killed.
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
        bus.kill();
        bus.waitForFinished();
    }

    void withoutATrayTheDesktopIsNotified() {
        setTrayAvailableForTests(false);
        const QString longText(300, u'震');
        // With no tray the balloon takes the DesktopNotification route; delivery is asynchronous,
        // so QTRY_COMPARE polls until the fake has one call. The 300-character text arrives cut to
        // 255, and the 10 arrives as 10'000 milliseconds.
        QCOMPARE(showTrayBalloon(nullptr, QStringLiteral("提示"), longText, 1, 10), BalloonRoute::DesktopNotification);
        QTRY_COMPARE(service.received.size(), 1);
        const auto& note = service.received.first();
        QCOMPARE(note.app, QStringLiteral("Velmora"));
        QCOMPARE(note.summary, QStringLiteral("提示"));
        QCOMPARE(note.body, longText.left(255));
        QCOMPARE(note.icon, QStringLiteral("dialog-information"));
        QCOMPARE(note.timeout, 10'000);
    }
};

QTEST_MAIN(TestDesktopNotifications)
#include "test_desktop_notifications.moc"
