#include "alerts/MonitoredChannel.h"

#include "base/Clock.h"

#include <QTimer>

namespace velmora {

MonitoredChannel::MonitoredChannel(const RefreshSteps& steps, const char* timerName, QObject* parent)
    : Channel(steps, parent), timer(new QTimer(this)) {
    timer->setObjectName(QString::fromLatin1(timerName));
    timer->setInterval(0); // stopped until monitoring starts
    connect(timer, &QTimer::timeout, this, [this] { refresh(); });
}

void MonitoredChannel::setMonitoring(bool on, int periodMinutes) {
    if (!on) {
        monitoring = false;
        stopTimer();
        return;
    }
    monitoring = true;
    period = periodMinutes;
    refresh([this, periodMinutes] {
        if (!monitoring) // the refresh stopped it: the service did not answer
            return;
        timer->setInterval(Clock::scaledMs(qint64(periodMinutes) * 60'000));
        timer->start();
    });
}

void MonitoredChannel::serviceUnreachable() {
    if (!monitoring)
        return;
    monitoring = false;
    stopTimer();
    Q_EMIT monitoringStopped();
}

void MonitoredChannel::stopTimer() {
    timer->stop();
    timer->setInterval(0);
}

} // namespace velmora
