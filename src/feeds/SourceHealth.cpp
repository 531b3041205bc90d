#include "feeds/SourceHealth.h"

namespace velmora {

QString healthStateName(HealthState state) {
    switch (state) {
    case HealthState::Ok:
        return QStringLiteral("ok");
    case HealthState::Late:
        return QStringLiteral("late");
    case HealthState::Stale:
        return QStringLiteral("stale");
    case HealthState::Down:
        return QStringLiteral("down");
    }
    return {};
}

HealthState evaluateHealth(const SourceHealth& h, const QDateTime& now, qint64 periodMs, bool othersAdvanced,
                           bool hasEvents) {
    if (h.failuresInARow >= 3)
        return HealthState::Down;
    if (h.lastSuccess.isValid() && h.lastSuccess.msecsTo(now) > 3 * periodMs)
        return HealthState::Late;
    if (hasEvents && h.lastSuccess.isValid() && othersAdvanced
        && (!h.newestAdvance.isValid() || h.newestAdvance.msecsTo(now) > staleAfterMs))
        return HealthState::Stale;
    return HealthState::Ok;
}

} // namespace velmora
