#include "ui/FirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmora {

namespace {
class FirstExpose : public QObject {
public:
    FirstExpose(QWidget& window, int ms, std::function<void()> then)
        : QObject(&window), window(window), ms(ms), then(std::move(then)) {
        window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window.windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(ms, &window, then);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window;
    const int ms;
    const std::function<void()> then;
};
} // namespace

void afterFirstFrame(QWidget& window, int ms, std::function<void()> then) {
    if (window.windowHandle() && window.windowHandle()->isExposed())
        QTimer::singleShot(ms, &window, std::move(then));
    else
        new FirstExpose(window, ms, std::move(then));
}

} // namespace velmora
