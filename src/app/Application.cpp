#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/SingleInstanceLock.h"
#include "ui/BrowserEnginePreload.h"
#include "ui/FirstFrame.h"
#include "ui/RightClickFilter.h"
#include "base/HostSettings.h"
#include "base/Paths.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace velmora {

namespace {
constexpr int doorOpensAfterShownMs = 1000;
static_assert(doorOpensAfterShownMs < SingleInstanceLock::knockPatienceMs);
// Once the first frames are on the screen, and well before a person's first click on a tab.
constexpr int enginePreloadAfterFirstFrameMs = 250;
} // namespace

bool displayAvailable() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "Velmora: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                             "start it from a desktop session.\n");
        return false;
    }
#endif
    return true;
}

int runApplication(int argc, char** argv, const StartOptions& options) {
    // A second copy ends here, before it creates or touches anything.
    SingleInstanceLock lock(QStringLiteral("VelmoraInfo"));
    switch (lock.acquire()) {
    case SingleInstanceLock::Outcome::Acquired:
        break;
    case SingleInstanceLock::Outcome::HeldElsewhere: {
        // The running copy shows its window, silently; this one ends.
        const QCoreApplication quiet(argc, argv); // the socket's notifiers need an application
        lock.callRunningCopy();
        return 0;
    }
    case SingleInstanceLock::Outcome::Unavailable:
        // Better two copies than none: monitoring matters more than the lock.
        std::fprintf(stderr, "Velmora: no private folder for the single-instance lock (set XDG_RUNTIME_DIR); "
                             "starting without it.\n");
        break;
    }
    if (!displayAvailable())
        return 1;

    // No Qt::AA_ShareOpenGLContexts here: on X11 it would load the GL driver at once. The first browser view
    // makes the shared context (ui/GlSharing.h).
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora")); // also the window class under X11
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));  // the menu entry, for Wayland
    QApplication::setQuitOnLastWindowClosed(false);                  // the window hides to the tray; closing it quits

    for (const QString& folder : hostSettingsFolders())
        HostSettings::loadFrom(folder);

    RightClickFilter rightClicks;
    app.installEventFilter(&rightClicks);

    MainWindow form(&rightClicks);
    form.show();
    // The door for a second start opens once the window is up: the network library it needs is not worth
    // delaying the first frame for (a second start meanwhile knocks until it opens).
    QTimer::singleShot(doorOpensAfterShownMs, &form,
                       [&lock, &form] { lock.openDoor(&form, [&form] { form.bringToFront(); }); });
    // The browser engine loads while the window waits for its first click, not after it.
    if (options.preloadBrowserEngine)
        afterFirstFrame(form, enginePreloadAfterFirstFrameMs, [] { preloadBrowserEngine(); });
    // Today's sources begin a few seconds after the window is up (the controller waits by itself); their
    // catalogue opens then. hosts.ini gives their origins.
    form.startTodaysSources();
    if (options.whenShown)
        QTimer::singleShot(0, &form, [&form, &options] { options.whenShown(form); });
    return app.exec();
}

} // namespace velmora
