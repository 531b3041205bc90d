#include "base/Delay.h"

#include "base/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace velmora {

void Delay(int ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const int wait = Clock::scaledMs(ms);
    if (wait <= 0)
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(wait);
    loop.exec(QEventLoop::AllEvents);
}

} // namespace velmora
