#include "feeds/SourceHealth.h"

namespace velmora {

QString healthStateName(HealthState state) {
    switch (state) {
    case HealthState::Waiting:
        return QStringLiteral("waiting");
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

void noteSuccess(SourceHealth& h, const QDateTime& now) {
    if (!h.firstSuccess.isValid())
        h.firstSuccess = now;
    h.lastSuccess = now;
    h.failuresInARow = 0;
}

HealthState evaluateHealth(const SourceHealth& h, const QDateTime& now, qint64 periodMs, bool othersAdvanced,
                           bool hasEvents) {
    if (h.failuresInARow >= 3)
        return HealthState::Down;
    if (h.lastSuccess.isValid() && h.lastSuccess.msecsTo(now) > 3 * periodMs)
        return HealthState::Late;
    if (!h.lastSuccess.isValid() && !h.lastError.isValid())
        return HealthState::Waiting;
    // A source that has never had an event is stuck since it began to answer: an empty list at start is no
    // sign of a stopped source (CENC may well have nothing for hours).
    const QDateTime stuckSince = h.newestAdvance.isValid() ? h.newestAdvance : h.firstSuccess;
    if (hasEvents && stuckSince.isValid() && othersAdvanced && stuckSince.msecsTo(now) > staleAfterMs)
        return HealthState::Stale;
    return HealthState::Ok;
}

} // namespace velmora
