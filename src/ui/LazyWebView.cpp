#include "ui/LazyWebView.h"

#include "base/Clock.h"
#include "base/PluginLibraries.h"
#include "ui/GlSharing.h"
#include "ui/Links.h"
#include "ui/MessageBoxes.h"
#include "ui/RightClickFilter.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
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
// How long after the user's click or key a navigation still counts as theirs.
constexpr qint64 userActionSpanMs = 2'000;
// How long the placeholder is given to reach the screen before the engine's start holds the event loop.
constexpr int placeholderShowMs = 30;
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

bool hasChildWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

bool samePage(const QUrl& a, const QUrl& b) {
    if (a.isLocalFile() && b.isLocalFile())
        return cleanLocalPath(a) == cleanLocalPath(b);
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

} // namespace

void prepareBrowserEngine() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    shareOpenGlContexts(); // before the engine's library loads: it looks for the context as it does
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "Velmora: running as root, so the browser engine's sandbox is switched off.\n");
    }
#endif
    // Pages built from remote text must not reach the network by any door: WebRTC would send UDP past the
    // request interceptor. Without a proxy this policy leaves it no way out.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("webrtc-ip-handling-policy"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                (flags + " --force-webrtc-ip-handling-policy=disable_non_proxied_udp").trimmed());
}

LazyWebView::LazyWebView(const QString& objectName, Options options, RightClickFilter* rightClicks, QWidget* parent)
    : QWidget(parent), options(options) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (options.blockRightClick && rightClicks) {
        rightClicks->block(this);
        blockedRightClicks = rightClicks;
    }
    if (options.remoteContent) {
        // A navigation counts as the user's click only right after a real click or key in this view: a script
        // can make its navigations look like clicked links.
        QCoreApplication::instance()->installEventFilter(this);
        loadLimit = new QTimer(this);
        loadLimit->setSingleShot(true);
        connect(loadLimit, &QTimer::timeout, this, &LazyWebView::giveUpLoad);
    }
}

QWidget* LazyWebView::view() {
    if (engine)
        return engine->widget();
    createAfterPaint = false;
    prepareBrowserEngine();
    const auto factory = reinterpret_cast<BrowserEngineFactory>(pluginEntry(browserEnginePlugin, browserEngineEntry));
    if (!factory) {
        if (placeholder)
            placeholder->setText(QStringLiteral("浏览器组件缺失,无法显示网页"));
        return nullptr;
    }
    const QFontInfo face(QApplication::font());
    engine = factory(this,
                     {options.blockRightClick, options.remoteContent, options.defaultEncoding, face.family(),
                      face.pixelSize()});
    QWidget* page = engine->widget();
    page->setObjectName(objectName() + QStringLiteral("_View"));
    page->installEventFilter(this);
    if (blockedRightClicks)
        blockedRightClicks->block(page); // where it is a window of its own, it is not inside this view
    // The engine's view is a window of its own, held in this one's place: it draws with OpenGL, and among
    // the main window's own widgets it would turn the whole window into an OpenGL one, which on X is a new
    // native window, black until drawn. Platforms without child windows (offscreen) take it as a widget.
    if (hasChildWindows()) {
        page->winId();
        holder = QWidget::createWindowContainer(page->windowHandle(), this);
        holder->setObjectName(objectName() + QStringLiteral("_Window"));
        holder->installEventFilter(this);
    } else {
        page->setParent(this);
    }
    layout()->addWidget(holder ? holder : page);
    ++createdViews();
    if (corner) {
        putInCorner(corner); // into the view's own window
        corner->show();
    }
    if (placeholder) {
        coverView();
        // A view with no page on its way shows as soon as it has drawn itself.
        if (!pageAwaited)
            engine->reportNextFrame();
    }
    return page;
}

LazyWebView::~LazyWebView() {
    if (engine)
        delete engine->widget(); // a window of its own, not among this widget's children, where it has one
}

// The view's window lies above this widget's painting, so the placeholder goes into the view itself: its
// first frames show the placeholder, never an empty or black window.
void LazyWebView::coverView() {
    QWidget* page = engine->widget();
    placeholder->setParent(page);
    placeholder->setGeometry(page->rect());
    placeholder->show();
    raiseOverView();
}

void LazyWebView::raiseOverView() {
    if (placeholder)
        placeholder->raise();
    if (corner)
        corner->raise();
}

void LazyWebView::putInCorner(QWidget* widget) {
    corner = widget;
    corner->setParent(engine ? engine->widget() : this);
    placeCorner();
}

void LazyWebView::placeCorner() {
    const QWidget* under = corner->parentWidget();
    const QSize size = corner->sizeHint();
    corner->setGeometry(under->width() - size.width(), 0, size.width(), size.height());
    corner->raise();
}

void LazyWebView::pageLoaded(bool ok) {
    if (loadLimit)
        loadLimit->stop();
    pageAwaited = false;
    if (isPlaceholderShown())
        engine->reportNextFrame();
    Q_EMIT loadFinished(ok);
}

void LazyWebView::framePainted() {
    if (!isPlaceholderShown())
        return;
    placeholder->hide();
    Q_EMIT viewRevealed();
}

bool LazyWebView::isPlaceholderShown() const {
    return placeholder && !placeholder->isHidden();
}

void LazyWebView::navigate(const QUrl& url) {
    pageAwaited = true; // before the engine is made: a placeholder stays until this page is drawn
    if (!view()) { // no engine library: the load fails as a load does
        pageAwaited = false;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT loadFinished(false); }, Qt::QueuedConnection);
        return;
    }
    programPage = url;
    dialogsShown = 0;
    if (loadLimit)
        loadLimit->start(loadTimeLimitOverride() > 0 ? loadTimeLimitOverride() : loadTimeLimitMs);
    engine->load(url);
}

// A script that never ends keeps the renderer busy whatever the view is told, so the page goes with it.
void LazyWebView::giveUpLoad() {
    engine->replacePage();
    pageAwaited = false;
    if (isPlaceholderShown())
        engine->reportNextFrame();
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
    if (linkClicked && userActedJustNow())
        handToBrowser(url);
    return false;
}

void LazyWebView::windowRequested(const QUrl& url, bool userInitiated) {
    if (options.remoteContent && !userInitiated)
        return;
    handToBrowser(url);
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

void LazyWebView::showAlert(const QString& text) {
    MessageBoxes::information(this, text);
}

bool LazyWebView::mayShowDialog() {
    if (options.silent || dialogsShown >= dialogsPerPage)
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

bool LazyWebView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == placeholder && type == QEvent::Paint && createAfterPaint) {
        // After this paint, once the event loop has been idle (on X11 that is when the painted picture is
        // sent to the server): the placeholder is on the screen while the engine starts.
        createAfterPaint = false;
        QTimer::singleShot(placeholderShowMs, this, [this] { view(); });
        return false;
    }
    // The holder sizes the view's native window; the view itself follows that only while it is shown, and
    // a window whose widget has no size is never shown.
    if (type == QEvent::Resize && watched == holder)
        engine->widget()->resize(holder->size());
    // The engine adds its render surface with its first page, above what lies over the view.
    if (type == QEvent::ChildAdded && engine && watched == engine->widget())
        QMetaObject::invokeMethod(this, &LazyWebView::raiseOverView, Qt::QueuedConnection);
    if (type == QEvent::Resize && engine && watched == engine->widget()) {
        if (placeholder && placeholder->parentWidget() == watched)
            placeholder->setGeometry(engine->widget()->rect());
        if (corner)
            placeCorner();
    }
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress) {
        // The engine's view is a window of its own: isAncestorOf() stops at it.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* page = engine ? engine->widget() : nullptr;
        const auto within = [widget](QWidget* top) { return top && (widget == top || top->isAncestorOf(widget)); };
        if (widget && (within(this) || within(page)))
            lastUserAction.start();
    }
    return false;
}

bool LazyWebView::userActedJustNow() const {
    return lastUserAction.isValid() && lastUserAction.elapsed() < userActionSpanMs;
}

void LazyWebView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placeholder)
        return;
    placeholder = new QLabel(QStringLiteral("正在加载…"), this);
    placeholder->setObjectName(objectName() + QStringLiteral("_Loading"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setAutoFillBackground(true);
    placeholder->setBackgroundRole(QPalette::Base);
    placeholder->installEventFilter(this);
    if (!engine) {
        placeholder->setGeometry(rect());
        placeholder->show();
        if (corner)
            corner->raise();
        createAfterPaint = true;
        return;
    }
    coverView();
    if (!pageAwaited) // made while hidden: its first frames in the window are not yet drawn
        engine->reportNextFrame();
}

void LazyWebView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (placeholder && placeholder->parentWidget() == this)
        placeholder->setGeometry(rect());
    if (corner && corner->parentWidget() == this)
        placeCorner();
}

} // namespace velmora
