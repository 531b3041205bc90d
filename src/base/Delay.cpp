#include "base/Delay.h"

#include "base/Clock.h"

#include <QTimer>

namespace velmora {

void afterDelay(int ms, QObject* context, std::function<void()> then) {
    QTimer::singleShot(Clock::scaledMs(ms), Qt::PreciseTimer, context, std::move(then));
}

} // namespace velmora
