#include "ui/LazyWebView.h"

#include "ui/Links.h"
#include "ui/MessageBoxes.h"
#include "ui/RightClickFilter.h"
#include "base/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace velmora {

namespace {
// A list of quakes loads in well under a second; a page still loading after this holds a script that
// never ends.
constexpr int loadTimeLimitMs = 30'000;
// Windows handed to the user's browser: a few at most within a short span, whatever a page asks.
constexpr int windowsPerSpan = 3;
constexpr qint64 windowSpanMs = 10'000;
// Script dialogs one page may show before the rest are dropped.
constexpr int dialogsPerPage = 3;

int& createdViews() {
    static int count = 0;
    return count;
}
int& loadTimeLimitOverride() {
    static int ms = 0;
    return ms;
}

QString cleanLocalPath(const QUrl& url) {
    return QDir::cleanPath(url.toLocalFile());
}
bool samePage(const QUrl& a, const QUrl& b) {
    if (a.isLocalFile() && b.isLocalFile())
        return cleanLocalPath(a) == cleanLocalPath(b);
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}
// True for a file that lies directly in the folder of the page.
bool inFolderOf(const QUrl& url, const QUrl& page) {
    return url.isLocalFile() && page.isLocalFile() &&
           QFileInfo(cleanLocalPath(url)).path() == QFileInfo(cleanLocalPath(page)).path();
}

// Remote-built pages reach nothing but the files beside them: no web request, no WebSocket, no other folder.
class OwnFolderOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        info.block(!inFolderOf(info.requestUrl(), info.firstPartyUrl()));
    }
};

// A profile of their own, kept in memory, so the rule above touches no other view.
QWebEngineProfile* remotePagesProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setUrlRequestInterceptor(new OwnFolderOnly(profile));
    }
    return profile;
}
} // namespace

// Applies the view's rules to what its page asks for: navigations, windows and script dialogs.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(LazyWebView* owner, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return owner->acceptsNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        return nullptr; // windows never open inside the program (see newWindowRequested)
    }
    void javaScriptAlert(const QUrl&, const QString& text) override {
        if (!owner->options.silent && owner->mayShowDialog())
            MessageBoxes::information(owner, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        return !owner->options.silent && owner->mayShowDialog() && QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
        return !owner->options.silent && owner->mayShowDialog() &&
               QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    LazyWebView* owner;
};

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
    if (options.remoteContent) {
        loadLimit = new QTimer(this);
        loadLimit->setSingleShot(true);
        connect(loadLimit, &QTimer::timeout, this, &LazyWebView::giveUpLoad);
    }
}

QWebEngineView* LazyWebView::view() {
    if (engineView)
        return engineView;
    prepareBrowserEngine();
    engineView = new QWebEngineView(this);
    engineView->setObjectName(objectName() + QStringLiteral("_View"));
    engineView->setPage(makePage());
    if (options.blockRightClick)
        engineView->setContextMenuPolicy(Qt::NoContextMenu);
    connect(engineView, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (loadLimit)
            loadLimit->stop();
        Q_EMIT loadFinished(ok);
    });
    layout()->addWidget(engineView);
    ++createdViews();
    return engineView;
}

QWebEnginePage* LazyWebView::makePage() {
    auto* page = new GuardedPage(
        this, options.remoteContent ? remotePagesProfile() : QWebEngineProfile::defaultProfile(), engineView);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { newWindowRequested(request); });
    QWebEngineSettings* settings = page->settings();
    if (options.remoteContent)
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    if (options.defaultEncoding)
        settings->setDefaultTextEncoding(QString::fromLatin1(options.defaultEncoding));
    return page;
}

void LazyWebView::navigate(const QUrl& url) {
    QWebEngineView* engine = view();
    programPage = url;
    dialogsShown = 0;
    if (loadLimit)
        loadLimit->start(loadTimeLimitOverride() > 0 ? loadTimeLimitOverride() : loadTimeLimitMs);
    engine->load(url);
}

// A script that never ends keeps the renderer busy whatever the view is told, so the page goes with it.
void LazyWebView::giveUpLoad() {
    const QPointer<QWebEnginePage> stuck = engineView->page();
    engineView->setPage(makePage());
    delete stuck;
    Q_EMIT loadTimedOut();
}

bool LazyWebView::acceptsNavigation(const QUrl& url, bool linkClicked, bool isMainFrame) {
    if (!options.remoteContent)
        return true;
    if (!isMainFrame)
        return inFolderOf(url, programPage);
    if (samePage(url, programPage))
        return true;
    // A link the user clicked on the page (a quake's detail page) leaves for the user's browser; the view
    // itself stays on the page the program wrote.
    if (linkClicked)
        handToBrowser(url);
    return false;
}

void LazyWebView::newWindowRequested(QWebEngineNewWindowRequest& request) {
    if (options.remoteContent && !request.isUserInitiated())
        return;
    handToBrowser(request.requestedUrl());
}

void LazyWebView::handToBrowser(const QUrl& url) {
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return;
    const QDateTime now = Clock::now();
    while (!windowsOpened.isEmpty() && windowsOpened.first().msecsTo(now) >= windowSpanMs)
        windowsOpened.removeFirst();
    if (windowsOpened.size() >= windowsPerSpan)
        return;
    windowsOpened.append(now);
    openLink(url.toString());
}

bool LazyWebView::mayShowDialog() {
    if (dialogsShown >= dialogsPerPage)
        return false;
    ++dialogsShown;
    return true;
}

int LazyWebView::createdViewCount() {
    return createdViews();
}

void LazyWebView::setLoadTimeLimitForTests(int ms) {
    loadTimeLimitOverride() = ms;
}

void LazyWebView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    view();
}

} // namespace velmora
