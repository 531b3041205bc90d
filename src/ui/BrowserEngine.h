#pragma once
// Between LazyWebView and the browser engine, which lives in the plug-in library velmora_webengine: the view
// keeps the rules, the plug-in only the engine, so that nothing of the engine loads before the first view.

#include <QDir>
#include <QFileInfo>
#include <QUrl>

class QWidget;

namespace velmora {

// A local file's path with "." and ".." resolved.
inline QString cleanLocalPath(const QUrl& url) {
    return QDir::cleanPath(url.toLocalFile());
}

// True for a file that lies directly in the folder of the page: all a remote-built page may reach.
inline bool inFolderOf(const QUrl& url, const QUrl& page) {
    return url.isLocalFile() && page.isLocalFile() &&
           QFileInfo(cleanLocalPath(url)).path() == QFileInfo(cleanLocalPath(page)).path();
}

// What the engine asks the view that owns it.
class BrowserRules {
public:
    virtual bool acceptsNavigation(const QUrl& url, bool linkClicked, bool isMainFrame) = 0;
    virtual void windowRequested(const QUrl& url, bool userInitiated) = 0;
    virtual bool mayShowDialog() = 0; // never for a silent view
    virtual void showAlert(const QString& text) = 0;
    virtual void pageLoaded(bool ok) = 0;
    virtual void framePainted() = 0; // the frame asked for by reportNextFrame() is on the screen

protected:
    ~BrowserRules() = default;
};

struct BrowserSettings {
    bool blockRightClick = false;
    bool remoteContent = false; // a profile of its own that reaches nothing but files beside the page
    const char* defaultEncoding = nullptr;
    // The standard font of pages that name none: the window's face at the window's size.
    QString fontFamily;
    int fontPixelSize = 0;
};

// The engine's part of a view; its widget (a QWebEngineView) is a window of its own, made as an OpenGL window
// from the start, for its host to hold in its place; deleting the widget deletes it.
class BrowserEngineView {
public:
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void replacePage() = 0; // a fresh page; the old one goes, with whatever script runs in it
    // Calls the rules' framePainted() once the view has drawn its next frame (at once when it draws none).
    virtual void reportNextFrame() = 0;

protected:
    ~BrowserEngineView() = default;
};

using BrowserEngineFactory = BrowserEngineView* (*)(BrowserRules* rules, const BrowserSettings& settings);
inline constexpr char browserEnginePlugin[] = "velmora_webengine";
inline constexpr char browserEngineEntry[] = "velmora_create_browser_view";

} // namespace velmora
