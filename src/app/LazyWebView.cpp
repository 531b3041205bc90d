#include "app/LazyWebView.h"

#include "app/RightClickFilter.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velmora {

namespace {
int& createdViews() {
    static int count = 0;
    return count;
}

// A page that keeps its script dialogs and console to itself.
class SilentPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};
} // namespace

void prepareBrowserEngine() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "Velmora: running as root, so the browser engine's sandbox is switched off.\n");
    }
#endif
}

LazyWebView::LazyWebView(const QString& objectName, Options options, RightClickFilter* rightClicks, QWidget* parent)
    : QWidget(parent), options(options) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (options.blockRightClick && rightClicks)
        rightClicks->block(this);
}

QWebEngineView* LazyWebView::view() {
    if (engineView)
        return engineView;
    prepareBrowserEngine();
    engineView = new QWebEngineView(this);
    engineView->setObjectName(objectName() + QStringLiteral("_View"));
    if (options.silent)
        engineView->setPage(new SilentPage(engineView));
    if (options.blockRightClick)
        engineView->setContextMenuPolicy(Qt::NoContextMenu);
    connect(engineView, &QWebEngineView::loadFinished, this, &LazyWebView::loadFinished);
    layout()->addWidget(engineView);
    ++createdViews();
    return engineView;
}

void LazyWebView::navigate(const QUrl& url) {
    view()->load(url);
}

int LazyWebView::createdViewCount() {
    return createdViews();
}

void LazyWebView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    view();
}

} // namespace velmora
