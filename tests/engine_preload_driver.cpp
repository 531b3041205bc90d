// The whole program on X, for test_window_manager: when its window is first on the screen, neither the GL
// driver nor the browser engine is loaded; a moment later, with no click, both are, the engine beside a
// shared GL context. Ends with 0 then, or with a line on stderr and 1.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "base/PluginLibraries.h"
#include "ui/BrowserEnginePreload.h"
#include "ui/GlSharing.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QTimer>
#include <QWindow>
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
} // namespace

// Checks the process as the window is first on the screen, then waits for the engine.
class AtFirstFrame : public QObject {
public:
    explicit AtFirstFrame(MainWindow& form) : QObject(&form), form(form) {
        if (form.windowHandle()->isExposed())
            check();
        else
            form.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && form.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            check();
        }
        return false;
    }

private:
    void check() {
        if (!mappedGlDrivers().isEmpty())
            return fail("a GL driver is loaded when the window is shown");
        if (browserEngineLoaded() || QOpenGLContext::globalShareContext())
            return fail("the browser engine is loaded when the window is shown");
        whenEngineLoaded(form);
    }
    MainWindow& form;
};

int main(int argc, char** argv) {
    setPluginFolderForTests(QStringLiteral(VELMORA_PLUGIN_FOLDER));
    StartOptions options;
    options.whenShown = [](MainWindow& form) {
        new AtFirstFrame(form);
        QTimer::singleShot(30'000, &form, [] { fail("the browser engine did not load within 30 s"); });
    };
    return runApplication(argc, argv, options);
}
