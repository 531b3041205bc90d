#pragma once

#include <QDateTime>
#include <QString>

namespace velmora {

enum class HealthState {
    Waiting, // no answer yet, neither success nor failure
    Ok,
    Late,  // no success for three periods
    Stale, // answers, but its newest event has not advanced for 6 h while another source saw new events (one
           // that never had an event: for 6 h since its first success)
    Down,  // its last three attempts failed
};

QString healthStateName(HealthState state); // "waiting", "ok", "late", "stale", "down"

// What is known of one source, as plain values.
struct SourceHealth {
    QDateTime firstSuccess; // since the program started
    QDateTime lastSuccess;
    QDateTime lastError;
    QString lastErrorText;
    int failuresInARow = 0;
    QDateTime newestEvent;   // origin time of its newest event
    QDateTime newestAdvance; // when (by our clock) its newest event last moved on
    int eventsLast24h = 0;
    // Which of its sites a source with two is read from, as the window names it ("CENC（新版网站）"); empty
    // before its first answer and for a source with one.
    QString readingFrom;
    bool readingOlderSite = false; // CENC: its old site's data.json, while the 2026 site does not answer
    HealthState state = HealthState::Waiting;
};

inline constexpr qint64 staleAfterMs = 6LL * 3600 * 1000;

// A successful answer at `now`.
void noteSuccess(SourceHealth& health, const QDateTime& now);

// The state the values give at `now`. `othersAdvanced`: another source's newest event moved on within 6 h.
// `hasEvents`: the source reports quakes (space weather does not, and is never stale).
HealthState evaluateHealth(const SourceHealth& health, const QDateTime& now, qint64 periodMs, bool othersAdvanced,
                           bool hasEvents);

} // namespace velmora
