#pragma once

#include "ui/BrowserEngine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QTimer;

namespace velmora {

class RightClickFilter;

// A browser view that starts the browser engine only when it is first needed: its first navigation or the
// first time it is shown. Until then it is an empty widget, so start-up costs no engine; the engine's library
// (the plug-in velmora_webengine) is loaded with the first view. Shown before its engine exists, it shows a
// placeholder ("正在加载…") at once, makes the engine after that paint, and keeps the placeholder over the
// engine's view until the view has drawn its page: the engine's first start never holds the old tab on the
// screen, and its empty first frames never show.
//
// A window a page asks for goes to the user's browser when it is a web address (a few at most in a short
// time) and nowhere else; a page shows a few script dialogs at most.
class LazyWebView : public QWidget, private BrowserRules {
    Q_OBJECT
public:
    struct Options {
        bool silent = false;          // the page shows no dialogs of its own (script alerts, prompts)
        bool blockRightClick = false; // the page's own context menu never appears
        // Local pages built from remote text. They stay on the page the program loaded, reach nothing but
        // files in its folder, open a window only on the user's click, and a load that runs too long is
        // given up (loadTimedOut).
        bool remoteContent = false;
        const char* defaultEncoding = nullptr; // for pages without a charset declaration
    };

    LazyWebView(const QString& objectName, Options options, RightClickFilter* rightClicks, QWidget* parent = nullptr);
    ~LazyWebView() override;

    // The engine's view (a QWebEngineView), made on first use; nullptr when the engine's library is missing.
    QWidget* view();
    bool isCreated() const { return engine != nullptr; }
    void navigate(const QUrl& url);

    // A widget kept over the view's top right corner (a column of buttons). Once the engine's view is made it
    // lives in the view's own window, since that window lies above anything drawn in this one.
    void putInCorner(QWidget* widget);

    // True while the placeholder covers the view: from the first show until the view has drawn its page.
    bool isPlaceholderShown() const;

    static int createdViewCount();
    // How long a load of a remote-built page may take (30 s); 0 puts the default back.
    static void setLoadTimeLimitForTests(int ms);

Q_SIGNALS:
    void loadFinished(bool ok);
    // The placeholder gave way to the view, which has drawn its page (or itself, when none was asked for).
    void viewRevealed();
    // A load of a remote-built page ran past its time limit: it was given up and the view got a fresh page.
    void loadTimedOut();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void giveUpLoad();
    void coverView();
    void placeCorner();
    void raiseOverView(); // the placeholder and the corner over the engine's own widgets
    bool acceptsNavigation(const QUrl& url, bool linkClicked, bool isMainFrame) override;
    void windowRequested(const QUrl& url, bool userInitiated) override;
    bool mayShowDialog() override;
    void showAlert(const QString& text) override;
    void pageLoaded(bool ok) override;
    void framePainted() override;
    void handToBrowser(const QUrl& url); // web addresses only, a few at most in a short time
    bool userActedJustNow() const;

    Options options;
    BrowserEngineView* engine = nullptr; // owned by its widget, a window of its own deleted with this view
    QWidget* holder = nullptr;      // holds the view's own window in this widget's place
    RightClickFilter* blockedRightClicks = nullptr; // for a view whose right clicks are dropped
    QTimer* loadLimit = nullptr;
    QLabel* placeholder = nullptr;  // over the view until it has drawn its page
    QWidget* corner = nullptr;      // over the view's top right corner
    bool createAfterPaint = false;  // the engine is made once the placeholder is on the screen
    bool pageAwaited = false;       // a page the program loaded has not finished loading
    QUrl programPage;               // the page the program loaded last
    QList<QDateTime> windowsOpened; // recent windows handed to the browser
    int dialogsShown = 0;           // since the program loaded the page
    QElapsedTimer lastUserAction;   // the user's latest click or key in this view
};

// Run as root, the engine's sandbox cannot start and would end the whole program with the first view:
// only then it is switched off, with one line on stderr. Called before the first view is made.
void prepareBrowserEngine();

} // namespace velmora
