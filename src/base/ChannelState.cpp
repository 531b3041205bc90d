#include "base/ChannelState.h"

namespace velmora {

QString signatureOf(qint64 size) {
    return QString::number(size);
}

bool StationState::alarmDue(bool alarmSwitchOn) {
    if (armed && alarmSwitchOn)
        return true;
    armed = true;
    return false;
}

bool QuickReportState::recordPage(qint64 size) {
    const QString next = signatureOf(size);
    if (next == signature)
        return false;
    signature = next;
    return true;
}

bool QuickReportState::alarmDue(bool alarmSwitchOn) {
    if (!alarmSwitchOn)
        return false;
    if (!armed) {
        armed = true;
        return false;
    }
    return true;
}

} // namespace velmora
