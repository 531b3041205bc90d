#pragma once

#include "feeds/EventKind.h"
#include "feeds/QuakeEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace velmora {

struct CatalogueEvent;

// A quake as the live tab shows and judges it: the values of its preferred report, its Chinese place, the
// agencies that reported it.
struct LiveQuake {
    qint64 id = 0;
    QDateTime time; // UTC
    double latitude = 0;
    double longitude = 0;
    double depthKm = 0;
    double magnitude = 0; // NaN: none yet
    QString magnitudeType;
    QString place;
    QList<Source> sources;
    QDateTime updated;
    bool deleted = false;
    double kmFromChina = 0; // 0 inside China as China draws it
    EventKind kind = EventKind::Earthquake; // as its preferred report says
    bool tsunami = false;

    bool hasMagnitude() const { return magnitude == magnitude; }
    bool isQuake() const { return isQuakeKind(kind); }
};
LiveQuake liveQuakeFrom(const CatalogueEvent& event, double kmFromChina);

// Where an alarm rule looks.
enum class RuleArea { Anywhere, China, Home };

struct AlarmRule {
    RuleArea area = RuleArea::Anywhere;
    double minMagnitude = 6.0;
    double withinKm = 0; // China: of its outline; home: of the home; anywhere: unused
    friend bool operator==(const AlarmRule&, const AlarmRule&) = default;
};
using AlarmRules = QList<AlarmRule>;
AlarmRules defaultAlarmRules(); // M ≥ 6.0 anywhere; M ≥ 4.5 within 300 km of China; M ≥ 3.0 within 200 km of home

struct Home {
    QString name; // a city's name, or empty for a typed-in place
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const Home&, const Home&) = default;
};

// What was known of a quake before the news being judged.
struct AlarmMemory {
    enum Kind { New, Seen, Alarmed };
    Kind kind = New;
    double magnitude = 0; // Seen: as last shown; Alarmed: as last alarmed
    bool firstFilling = false; // New: arrives with the first filling of an empty catalogue
};

inline constexpr qint64 firstFillingQuietMs = 10 * 60'000;

// The alarm text for the quake, or none: a quake alarms once, when it first meets a rule; later only when
// an update lifts its magnitude across the threshold of a rule that applies to it ("更新：…"). An event of
// another kind (a blast, a volcanic event…) never alarms.
std::optional<QString> alarmFor(const LiveQuake& quake, const AlarmMemory& previous, const AlarmRules& rules,
                                const std::optional<Home>& home, const QDateTime& now);
bool ruleApplies(const AlarmRule& rule, const LiveQuake& quake, const std::optional<Home>& home);

// "M6.1 四川甘孜州泸定县 深度16公里 12:52", the distance from home behind when one is set.
QString quakeInWords(const LiveQuake& quake, const std::optional<Home>& home);
QString magnitudeText(const LiveQuake& quake); // "6.1", "—"
// The place as the list shows it: with the kind behind for what is no quake ("…（爆破）"), unless the
// agency's own text says it already ("…（疑爆）").
QString placeWithKind(const LiveQuake& quake);
inline constexpr char tsunamiAdvice[] = "海域较大地震，请关注官方海啸信息";
// The official tsunami centres' pages, as (name, address).
QList<std::pair<QString, QString>> tsunamiCentres();
double kmFromHome(const LiveQuake& quake, const Home& home);

// Kept in the catalogue's notes.
QString alarmRulesText(const AlarmRules& rules);
AlarmRules alarmRulesFrom(const QString& text); // the defaults for an empty or unreadable text
QString homeText(const std::optional<Home>& home);
std::optional<Home> homeFrom(const QString& text);

} // namespace velmora
