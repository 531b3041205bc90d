#pragma once

#include "alerts/Channel.h"

class QTimer;

namespace velmora {

// A channel the user can leave monitoring: its own timer refreshes it every period, and its alarm switch
// says whether a change sounds. The tab's switch, period list and alarm check box call in here.
class MonitoredChannel : public Channel {
    Q_OBJECT
public:
    MonitoredChannel(const RefreshSteps& steps, const char* timerName, QObject* parent = nullptr);

    // Switched on: one refresh at once (an error it raises is reported, and monitoring starts all the
    // same), then, if still on, the timer with the period given in minutes. Switched off: the timer stops
    // with interval 0.
    void setMonitoring(bool on, int periodMinutes);
    bool isMonitoring() const { return monitoring; }
    int monitoringPeriod() const { return period; } // in minutes, of the latest switch on
    void setAlarmSound(bool on) { alarmSound = on; }
    bool alarmSoundOn() const { return alarmSound; }

Q_SIGNALS:
    // The channel stopped its own monitoring (its service did not answer), as the user's untick would.
    void monitoringStopped();

protected:
    void serviceUnreachable() override;

private:
    void stopTimer();

    QTimer* timer;
    bool monitoring = false;
    int period = 0;
    bool alarmSound = true;
};

} // namespace velmora
