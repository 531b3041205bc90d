#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QWebEngineView;
class QWidget;

namespace velmora {
class LazyWebView;
}

namespace velmora::test {

// The engine's view of a browser view, made on first use.
QWebEngineView* engineView(LazyWebView* browser);

// Puts the tab holding the widget in front, as a user does before clicking into it.
void bringToFront(QWidget* widget);
// A left click in the middle of the view's page.
void clickMiddle(QWebEngineView* view);
// Clicks the middle of the view until done() holds, a few times at most: a click that reaches the page
// before it takes input is lost, as a user's would be, and the user clicks again.
void clickMiddleUntil(QWebEngineView* view, const std::function<bool()>& done);
// Runs the script in the view's page and waits (10 s at most) for its value; invalid when none came.
QVariant runScript(QWebEngineView* view, const QString& script);
// True while the process exists and has not ended.
bool processRunning(qint64 pid);

} // namespace velmora::test
