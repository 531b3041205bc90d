#include "app/Application.h"

#include "app/Form1.h"
#include "app/RightClickFilter.h"
#include "app/SingleInstanceLock.h"
#include "support/HostSettings.h"
#include "support/Paths.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace velmora {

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
    if (!lock.acquire())
        return 0;
    if (!displayAvailable())
        return 1;

    // The browser engine needs this before the application exists; it starts nothing by itself.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora")); // also the window class under X11
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));  // the menu entry, for Wayland
    QApplication::setQuitOnLastWindowClosed(false);                  // the window hides to the tray; closing it quits

    for (const QString& folder : hostSettingsFolders())
        HostSettings::loadFrom(folder);

    RightClickFilter rightClicks;
    app.installEventFilter(&rightClicks);

    Form1 form(&rightClicks);
    form.show();
    if (options.whenShown)
        QTimer::singleShot(0, &form, [&form, &options] { options.whenShown(form); });
    return app.exec();
}

} // namespace velmora
