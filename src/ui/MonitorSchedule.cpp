#include "ui/MonitorSchedule.h"

#include "base/Clock.h"
#include "ui/MonitorBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

namespace velmora {

void monitorSwitchChanged(MonitorBar& bar, const std::function<void()>& refresh, const ErrorTarget& errors) {
    if (!bar.monitor->isChecked()) {
        bar.timer->stop();
        bar.timer->setInterval(0);
        return;
    }
    runHandler(refresh, errors);
    if (bar.monitor->isChecked()) { // the refresh unticks it when the service is unreachable
        const int minutes = bar.period->currentText().toInt();
        bar.timer->setInterval(Clock::scaledMs(qint64(minutes) * 60'000));
        bar.timer->start();
    }
}

void stopMonitoring(MonitorBar& bar) {
    bar.monitor->setChecked(false); // its handler stops the timer
    bar.timer->stop();
    bar.timer->setInterval(0);
}

RefreshRun::RefreshRun(bool& running, QWidget* button) : running(running), owns(!running) {
    if (owns) {
        running = true;
        disabled.emplace(button);
    }
}

RefreshRun::~RefreshRun() {
    if (owns)
        running = false;
}

} // namespace velmora
