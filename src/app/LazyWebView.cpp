#include "app/LazyWebView.h"

#include "app/Links.h"
#include "app/RightClickFilter.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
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

// Takes the address a page's window.open asks for to the user's browser, when it is a web address, and
// never shows anything itself.
class ExternalWindowPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (url.scheme() == u"http" || url.scheme() == u"https")
            openLink(url.toString());
        deleteLater();
        return false;
    }
};

// A page that keeps its script dialogs and console to itself, and optionally sends the windows it opens
// to the user's browser.
class SilentPage : public QWebEnginePage {
public:
    SilentPage(bool silent, bool externalWindows, QObject* parent)
        : QWebEnginePage(parent), silent(silent), externalWindows(externalWindows) {}

protected:
    QWebEnginePage* createWindow(WebWindowType type) override {
        if (externalWindows)
            return new ExternalWindowPage(this);
        return QWebEnginePage::createWindow(type);
    }
    void javaScriptAlert(const QUrl& origin, const QString& text) override {
        if (!silent)
            QWebEnginePage::javaScriptAlert(origin, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    bool silent;
    bool externalWindows;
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
    if (options.silent || options.remoteContent)
        engineView->setPage(new SilentPage(options.silent, options.remoteContent, engineView));
    QWebEngineSettings* settings = engineView->settings();
    if (options.remoteContent)
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    if (options.defaultEncoding)
        settings->setDefaultTextEncoding(QString::fromLatin1(options.defaultEncoding));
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
