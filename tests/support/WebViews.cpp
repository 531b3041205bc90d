#include "support/WebViews.h"

#include "ui/LazyWebView.h"

#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace velmora::test {

QWebEngineView* engineView(LazyWebView* browser) {
    return qobject_cast<QWebEngineView*>(browser->view());
}

void bringToFront(QWidget* widget) {
    for (QWidget* child = widget; child->parentWidget(); child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget()))
            stack->setCurrentWidget(child);
}

void clickMiddle(QWebEngineView* view) {
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, view->rect().center());
}

void clickMiddleUntil(QWebEngineView* view, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 4 && !done(); ++attempt) {
        clickMiddle(view);
        (void)QTest::qWaitFor(done, 8'000);
    }
}

QVariant runScript(QWebEngineView* view, const QString& script) {
    // Shared, so that a value arriving after the wait has nowhere stale to go.
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    (void)QTest::qWaitFor([&result] { return result->has_value(); }, 10'000);
    return result->value_or(QVariant());
}

bool processRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')'); // the state follows the command name
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

} // namespace velmora::test
