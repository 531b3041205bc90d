// The first browser page: the real program, once its window is shown, gets a click on its news tab and loads a
// local page in the tab's browser view at once. Prints the time from the click to the page drawn (the
// placeholder gone), the time to the tab's first paint, and the PSS of the whole process tree then.
#include "TreeMemory.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "ui/LazyWebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    const QString page = QString::fromLocal8Bit(qgetenv("VELMORA_BENCH_PAGE"));
    velmora::StartOptions options;
    options.whenShown = [page](velmora::MainWindow& window) {
        // Settled first, as a window is by the time a user clicks.
        QTimer::singleShot(500, &window, [&window, page] {
            auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
            QTabBar* bar = tabs->tabBar();
            const QPointF at = bar->tabRect(1).center();
            static QElapsedTimer clock;
            clock.start();
            QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(bar, &press);
            QApplication::sendEvent(bar, &release);
            auto* view = window.findChild<velmora::LazyWebView*>(QStringLiteral("WebBrowser1"));
            if (!view) {
                std::fprintf(stderr, "first_page_probe: the news tab has no browser view\n");
                QCoreApplication::exit(1);
                return;
            }
            QObject::connect(view, &velmora::LazyWebView::viewRevealed, &window, [] {
                // The revealing paint is flushed on this turn of the event loop.
                QTimer::singleShot(0, [] {
                    std::printf("page_ms=%.1f tree_pss_kb=%ld\n", static_cast<double>(clock.nsecsElapsed()) / 1e6,
                                treePssKilobytes());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
            view->navigate(QUrl::fromLocalFile(page));
        });
        QTimer::singleShot(60'000, [] { QCoreApplication::exit(1); });
    };
    return velmora::runApplication(argc, argv, options);
}
