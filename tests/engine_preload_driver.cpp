// The whole program on X, for test_window_manager: when its window is first on the screen, neither the GL
// driver nor the browser engine is loaded; a moment later, with no click, both are, the engine beside a
// shared GL context. Ends with 0 then, or with a line on stderr and 1.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "ui/BrowserEnginePreload.h"
#include "ui/FirstFrame.h"
#include "ui/GlSharing.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QTimer>
#include <cstdio>

using namespace velmora;

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "driver: %s\n", what);
    QCoreApplication::exit(1);
}

void whenEngineLoaded(MainWindow& form) {
    if (!browserEngineLoaded())
        return void(QTimer::singleShot(20, &form, [&form] { whenEngineLoaded(form); }));
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return fail("the engine loaded without a working shared GL context");
    if (mappedGlDrivers().isEmpty())
        return fail("the shared GL context loaded no GL driver");
    QCoreApplication::exit(0);
}

// The process as the window's first frame is on the screen, before anything the program does after it.
void checkAtFirstFrame(MainWindow& form) {
    if (!mappedGlDrivers().isEmpty())
        return fail("a GL driver is loaded when the window is shown");
    if (browserEngineLoaded() || QOpenGLContext::globalShareContext())
        return fail("the browser engine is loaded when the window is shown");
    whenEngineLoaded(form);
}
} // namespace

int main(int argc, char** argv) {
    StartOptions options;
    options.whenShown = [](MainWindow& form) {
        afterFirstFrame(form, 0, [&form] { checkAtFirstFrame(form); });
        QTimer::singleShot(30'000, &form, [] { fail("the browser engine did not load within 30 s"); });
    };
    return runApplication(argc, argv, options);
}
