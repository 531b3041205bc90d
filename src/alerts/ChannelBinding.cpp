#include "alerts/ChannelBinding.h"

#include "alerts/MonitoredChannel.h"
#include "ui/MonitorBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace velmora {

void bindMonitorBar(const MonitorBar& bar, MonitoredChannel& channel) {
    QPushButton* refresh = bar.refresh;
    QCheckBox* monitor = bar.monitor;
    QComboBox* period = bar.period;
    // The bar may be built long after its channel began: it shows what the channel is doing now.
    refresh->setEnabled(!channel.isBusy());
    monitor->setChecked(channel.isMonitoring());
    if (channel.isMonitoring())
        period->setCurrentText(QString::number(channel.monitoringPeriod()));
    bar.playSound->setChecked(channel.alarmSoundOn());
    QObject::connect(refresh, &QPushButton::clicked, &channel, [&channel] { channel.refresh(); });
    QObject::connect(&channel, &Channel::busyChanged, refresh, [refresh](bool busy) { refresh->setEnabled(!busy); });
    QObject::connect(monitor, &QCheckBox::toggled, &channel, [&channel, period](bool on) {
        channel.setMonitoring(on, period->currentText().toInt());
    });
    QObject::connect(&channel, &MonitoredChannel::monitoringStopped, monitor, [monitor] { monitor->setChecked(false); });
    QObject::connect(bar.playSound, &QCheckBox::toggled, &channel, &MonitoredChannel::setAlarmSound);
}

} // namespace velmora
