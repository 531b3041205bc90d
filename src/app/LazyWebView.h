#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace velmora {

class RightClickFilter;

// A browser view that starts the browser engine only when it is first needed: its first navigation or the
// first time it is shown. Until then it is an empty widget, so start-up costs no engine.
class LazyWebView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool silent = false;          // the page shows no dialogs of its own (script alerts, prompts)
        bool blockRightClick = false; // the page's own context menu never appears
        // Local pages built from remote text: they may not read other local files, and a window they open
        // goes to the user's browser, and only for http and https addresses.
        bool remoteContent = false;
        const char* defaultEncoding = nullptr; // for pages without a charset declaration
    };

    LazyWebView(const QString& objectName, Options options, RightClickFilter* rightClicks, QWidget* parent = nullptr);

    QWebEngineView* view(); // made on first use
    bool isCreated() const { return engineView != nullptr; }
    void navigate(const QUrl& url);

    static int createdViewCount();

Q_SIGNALS:
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Options options;
    QWebEngineView* engineView = nullptr;
};

// Run as root, the engine's sandbox cannot start and would end the whole program with the first view:
// only then it is switched off, with one line on stderr. Called before the first view is made.
void prepareBrowserEngine();

} // namespace velmora
