// Under a real window manager (Xvfb and openbox, run by CTest under xvfb-run), read from outside with xprop
// and xwininfo as a taskbar reads it: a window hidden to the tray and the pop-up notes stay out of the
// taskbar, the program is named Velmora, a second start shows the running copy's hidden window, and the
// browser engine loads only once the window is shown.
#include "alerts/PopupNote.h"
#include "alerts/TrayBalloon.h"
#include "app/MainWindow.h"
#include "support/GuiFixture.h"

#include <QAction>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <xcb/xcb.h>

using namespace velmora;
using velmora::test::GuiFixture;

namespace {
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10'000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
QString xProperty(WId window, const char* name) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
}
bool viewable(WId window) {
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("IsViewable"));
}
// The windows the window manager lists, as a taskbar finds them.
QList<WId> managedWindows() {
    QList<WId> windows;
    const QString list = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    for (const QString& id : list.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
        windows << id.trimmed().toULong(nullptr, 16);
    return windows;
}

// A copy of a program built here, with its plug-ins beside it as in the build folder, a hosts.ini that keeps
// its feeds on the loopback, and a home and runtime folder of its own.
struct ProgramCopy {
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program;

    bool make(const QString& built) {
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        if (!QDir().mkpath(runtime) || !QDir().mkpath(root.filePath(QStringLiteral("home/Desktop"))) ||
            !QDir().mkpath(root.filePath(QStringLiteral("program"))) ||
            ::chmod(QFile::encodeName(runtime).constData(), 0700) != 0)
            return false;
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program = root.filePath(QStringLiteral("program/") + QFileInfo(built).fileName());
        if (!QFile::copy(built, program))
            return false;
        // The program's own plug-ins: a second start knocks through one.
        const QDir folder = QFileInfo(QStringLiteral(VELMORA_PROGRAM)).dir();
        for (const QFileInfo& plugin : folder.entryInfoList({QStringLiteral("libvelmora_*.so")}, QDir::Files))
            if (!QFile::copy(plugin.filePath(), root.filePath(QStringLiteral("program/") + plugin.fileName())))
                return false;
        QFile hosts(root.filePath(QStringLiteral("program/hosts.ini")));
        return hosts.open(QIODevice::WriteOnly) && hosts.write(velmora::test::loopbackFeedsIni()) > 0;
    }
};
} // namespace

class TestWindowManager : public QObject {
    Q_OBJECT

    QProcess windowManager;

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs a real X server (run by CTest under xvfb-run)");
        windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY2(windowManager.waitForStarted(), "openbox is installed by scripts/install-deps.sh");
        QTRY_VERIFY_WITH_TIMEOUT(run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                     .contains(QStringLiteral("window id")),
                                 20'000);
    }
    void cleanupTestCase() {
        windowManager.kill();
        windowManager.waitForFinished();
    }

    void hiddenToTheTrayItStaysOutOfTheTaskbar() {
        GuiFixture gui;
        setTrayAvailableForTests(true);
        const QString testName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Velmora")); // as the program names itself
        const auto restoreName = qScopeGuard([&testName] { QCoreApplication::setApplicationName(testName); });
        MainWindow& form = gui.start();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(xProperty(form.winId(), "WM_CLASS").contains(QStringLiteral("\"Velmora\"")));
        gui.find<QPushButton>(QStringLiteral("Button1"))->click();
        QVERIFY(form.isHidden());
        gui.find<QAction>(QStringLiteral("ShowME"))->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY_WITH_TIMEOUT(xProperty(form.winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                                 10'000);
    }

    void popupNotesHaveNoTaskbarEntry() {
        auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("国际地震数据发生变化...(仅供参考)"));
        QSignalSpy unfolded(note, &PopupNote::unfolded);
        QVERIFY(unfolded.wait(20'000));
        QTRY_VERIFY_WITH_TIMEOUT(xProperty(note->winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                                 10'000);
        delete note;
    }

    // The menu entry clicked again while the window is out of sight: the running copy shows it.
    void aSecondStartShowsTheRunningCopy() {
        ProgramCopy copy;
        QVERIFY(copy.make(QStringLiteral(VELMORA_PROGRAM)));
        const QProcessEnvironment& env = copy.env;
        const QString& program = copy.program;
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        WId window = 0;
        const auto findWindow = [&] {
            for (const WId id : managedWindows())
                if (xProperty(id, "_NET_WM_PID").contains(QStringLiteral(" = %1").arg(first.processId())) &&
                    xProperty(id, "WM_CLASS").contains(QStringLiteral("Velmora")))
                    window = id;
            return window != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(findWindow(), 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(viewable(window), 10'000);
        // Out of sight, as the window manager puts it when asked (WM_CHANGE_STATE to IconicState). Asked again
        // until it is: a busy window manager may still be settling the new window when the first request comes.
        const auto iconify = [window] {
            xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
            const char name[] = "WM_CHANGE_STATE";
            xcb_intern_atom_reply_t* atom =
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = static_cast<xcb_window_t>(window);
            event.type = atom->atom;
            event.data.data32[0] = 3; // IconicState
            free(atom);
            xcb_send_event(connection, 0, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            xcb_disconnect(connection);
        };
        QTRY_VERIFY_WITH_TIMEOUT((iconify(), !viewable(window)), 10'000);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(20'000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray()); // silently
        QCOMPARE(first.state(), QProcess::Running);
        QTRY_VERIFY_WITH_TIMEOUT(findWindow() && viewable(window), 10'000);
        first.terminate();
        if (!first.waitForFinished(10'000))
            first.kill();
    }

    // Shown on X11 without the GL driver or the browser engine; both load a moment later, unasked, so that
    // the first page opens without waiting for them (the driver reads its own process).
    void theEngineLoadsAfterTheWindowIsShown() {
        ProgramCopy copy;
        QVERIFY(copy.make(QStringLiteral(VELMORA_PRELOAD_DRIVER)));
        QProcess driver;
        driver.setProcessEnvironment(copy.env);
        driver.start(copy.program, {});
        QVERIFY(driver.waitForFinished(60'000));
        const QByteArray errors = driver.readAllStandardError();
        QVERIFY2(driver.exitCode() == 0, errors.constData());
        // Nothing from Qt about the order of the shared context, the attribute and the engine's library.
        QVERIFY2(!errors.contains("initialized from a plugin") && !errors.contains("AA_ShareOpenGLContexts"),
                 errors.constData());
    }
};

QTEST_MAIN(TestWindowManager)
#include "test_window_manager.moc"
