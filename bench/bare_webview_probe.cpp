// The baseline of the first browser page: a bare program that, once its window is shown and settled, shows
// one QWebEngineView on a page, as Qt's examples do (the shared GL contexts switched on before the
// application). Prints the time from the "click" to the page drawn and the PSS of the whole process tree then.
#include "TreeMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(843, 732);
    window.show();
    QElapsedTimer clock;
    QTimer::singleShot(500, &window, [&] {
        clock.start();
        auto* view = new QWebEngineView;
        window.setCentralWidget(view);
        QObject::connect(view, &QWebEngineView::loadFinished, view, [&, view] {
            auto* surface = qobject_cast<QQuickWidget*>(view->focusProxy());
            const auto report = [&] {
                QTimer::singleShot(0, [&] {
                    std::printf("page_ms=%.1f tree_pss_kb=%ld\n", static_cast<double>(clock.nsecsElapsed()) / 1e6,
                                treePssKilobytes());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            };
            if (!surface || !surface->quickWindow())
                return report();
            QObject::connect(surface->quickWindow(), &QQuickWindow::afterRendering, &window, report,
                             Qt::SingleShotConnection);
            surface->quickWindow()->update();
        });
        view->load(QUrl::fromLocalFile(QString::fromLocal8Bit(qgetenv("VELMORA_BENCH_PAGE"))));
    });
    QTimer::singleShot(60'000, [] { QCoreApplication::exit(1); });
    return app.exec();
}
