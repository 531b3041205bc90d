// The browser engine behind LazyWebView, in a library of its own: loaded with the first view.
#include "ui/BrowserEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace velmora {

namespace {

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
        // No WebRTC in these pages: its connections would leave the machine past the interceptor.
        QWebEngineScript noPeerConnections;
        noPeerConnections.setName(QStringLiteral("velmora-no-webrtc"));
        noPeerConnections.setInjectionPoint(QWebEngineScript::DocumentCreation);
        noPeerConnections.setWorldId(QWebEngineScript::MainWorld);
        noPeerConnections.setRunsOnSubFrames(true);
        noPeerConnections.setSourceCode(QStringLiteral(
            "for (const name of ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',"
            " 'RTCSessionDescription', 'RTCIceCandidate']) { try { delete window[name]; } catch (e) {}"
            " try { Object.defineProperty(window, name, {value: undefined, configurable: false}); } catch (e) {} }"));
        profile->scripts()->insert(noPeerConnections);
        // A page the program wrote anew starts at its top (the newest quakes): the engine would restore the
        // last page's scroll position, since the same address loads again.
        QWebEngineScript fromTheTop;
        fromTheTop.setName(QStringLiteral("velmora-from-the-top"));
        fromTheTop.setInjectionPoint(QWebEngineScript::DocumentCreation);
        fromTheTop.setWorldId(QWebEngineScript::MainWorld);
        fromTheTop.setSourceCode(QStringLiteral("history.scrollRestoration = 'manual';"));
        profile->scripts()->insert(fromTheTop);
    }
    return profile;
}

// Asks the view's rules about what its page wants: navigations, windows and script dialogs.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(BrowserRules* rules, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), rules(rules) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return rules->acceptsNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override {
        return nullptr; // windows never open inside the program (see windowRequested)
    }
    void javaScriptAlert(const QUrl&, const QString& text) override {
        if (rules->mayShowDialog())
            rules->showAlert(text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        return rules->mayShowDialog() && QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
        return rules->mayShowDialog() && QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    BrowserRules* rules;
};

class EngineView : public QWebEngineView, public BrowserEngineView {
public:
    EngineView(BrowserRules* rules, const BrowserSettings& settings) : rules(rules), settings(settings) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // The page's render surface comes with the first page. A hidden one of Qt Quick's widgets now has
        // the view's native window made as an OpenGL window at once, not remade when the first page comes.
        auto* openGlWindow = new QQuickWidget;
        openGlWindow->setParent(this); // after it is made: only then does it mark its window as OpenGL
        openGlWindow->hide();
        setPage(makePage());
        if (settings.blockRightClick)
            setContextMenuPolicy(Qt::NoContextMenu);
        connect(this, &QWebEngineView::loadFinished, this, [rules](bool ok) { rules->pageLoaded(ok); });
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void replacePage() override {
        const QPointer<QWebEnginePage> stuck = page();
        setPage(makePage());
        delete stuck;
    }
    // The engine draws into a QQuickWidget of its own, the view's focus proxy: once its scene has rendered,
    // the window's next paint shows the frame. A view that is not shown renders nothing, and one without that
    // widget cannot tell.
    void reportNextFrame() override {
        auto* surface = qobject_cast<QQuickWidget*>(focusProxy());
        if (!surface || !surface->isVisible() || !surface->quickWindow()) {
            QTimer::singleShot(0, this, [this] { rules->framePainted(); });
            return;
        }
        connect(surface->quickWindow(), &QQuickWindow::afterRendering, this,
                [this] { QTimer::singleShot(0, this, [this] { rules->framePainted(); }); }, Qt::SingleShotConnection);
        surface->quickWindow()->update();
    }

private:
    QWebEnginePage* makePage() {
        auto* page = new GuardedPage(
            rules, settings.remoteContent ? remotePagesProfile() : QWebEngineProfile::defaultProfile(), this);
        connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            rules->windowRequested(request.requestedUrl(), request.isUserInitiated());
        });
        QWebEngineSettings* pageSettings = page->settings();
        if (settings.remoteContent)
            pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        if (settings.defaultEncoding)
            pageSettings->setDefaultTextEncoding(QString::fromLatin1(settings.defaultEncoding));
        // A page without fonts of its own shows the window's face, not the engine's 16-pixel serif.
        if (!settings.fontFamily.isEmpty()) {
            for (const auto family : {QWebEngineSettings::StandardFont, QWebEngineSettings::SansSerifFont,
                                      QWebEngineSettings::SerifFont})
                pageSettings->setFontFamily(family, settings.fontFamily);
        }
        if (settings.fontPixelSize > 0)
            pageSettings->setFontSize(QWebEngineSettings::DefaultFontSize, settings.fontPixelSize);
        return page;
    }

    BrowserRules* rules;
    BrowserSettings settings;
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT velmora::BrowserEngineView*
velmora_create_browser_view(velmora::BrowserRules* rules, const velmora::BrowserSettings& settings) {
    return new velmora::EngineView(rules, settings);
}
