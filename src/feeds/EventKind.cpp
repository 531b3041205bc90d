/*
 * Turns an agency's kind word into an EventKind through one hash table built on first use from
 * CENC's Chinese marks, QuakeML event-type words and EMSC's two-letter codes. eventKindOfWord
 * takes the commonest words on a fast path, normalises the rest by trimming and lower-casing, and
 * maps any word not in the table to Other. eventKindName gives each kind its Chinese label.
 * familyOf puts kinds into families so that kindsCompatible can tell whether two reports may
 * describe one occurrence.
 */
#include "feeds/EventKind.h"

#include <QHash>

namespace velmora {

namespace {

// One row of a lookup table: a lower-case Latin-1 word and the kind it means.
struct KindWord {
    const char* word;
    EventKind kind;
};

// QuakeML's event types as USGS and GEOFON write them, with USGS's older spellings; lower case.
constexpr KindWord quakeMlWords[] = {
    {"earthquake", EventKind::Earthquake},
    {"induced or triggered event", EventKind::InducedEvent},
    {"quarry blast", EventKind::QuarryBlast},
    {"quarry", EventKind::QuarryBlast},
    {"quarry_blast", EventKind::QuarryBlast},
    {"mining explosion", EventKind::QuarryBlast},
    {"blasting levee", EventKind::QuarryBlast},
    {"road cut", EventKind::QuarryBlast},
    {"explosion", EventKind::Explosion},
    {"chemical explosion", EventKind::Explosion},
    {"accidental explosion", EventKind::Explosion},
    {"controlled explosion", EventKind::Explosion},
    {"experimental explosion", EventKind::Explosion},
    {"industrial explosion", EventKind::Explosion},
    {"anthropogenic event", EventKind::Explosion},
    {"nuclear explosion", EventKind::NuclearExplosion},
    {"volcanic eruption", EventKind::Volcanic},
    {"volcanic event", EventKind::Volcanic},
    {"ice quake", EventKind::IceQuake},
    {"landslide", EventKind::Landslide},
    {"slide", EventKind::Landslide},
    {"rockslide", EventKind::Landslide},
    {"avalanche", EventKind::Landslide},
    {"snow avalanche", EventKind::Landslide},
    {"debris avalanche", EventKind::Landslide},
    {"rock burst", EventKind::RockBurst},
    {"collapse", EventKind::Collapse},
    {"cavity collapse", EventKind::Collapse},
    {"mine collapse", EventKind::Collapse},
    {"building collapse", EventKind::Collapse},
    {"sonic boom", EventKind::SonicBoom},
    {"sonic blast", EventKind::SonicBoom},
    {"other event", EventKind::Other},
    {"other", EventKind::Other},
};

// EMSC's (and the ISC's) two-letter codes: certainty, then type. "ke" known earthquake, "se" suspected.
constexpr KindWord emscCodes[] = {
    {"ke", EventKind::Earthquake},  {"fe", EventKind::Earthquake},   {"de", EventKind::Earthquake},
    {"se", EventKind::SuspectedEarthquake},
    {"kr", EventKind::RockBurst},   {"sr", EventKind::RockBurst},
    {"ki", EventKind::InducedEvent}, {"si", EventKind::InducedEvent},
    {"km", EventKind::QuarryBlast}, {"sm", EventKind::QuarryBlast},
    {"kh", EventKind::Explosion},   {"sh", EventKind::Explosion},
    {"kx", EventKind::Explosion},   {"sx", EventKind::Explosion},
    {"kn", EventKind::NuclearExplosion}, {"sn", EventKind::NuclearExplosion},
    {"ls", EventKind::Landslide},
    {"uk", EventKind::Other},
};

// The table is built once, by a function-local static, on the first lookup. Its keys must be lower
// case, because eventKindOfWord lower-cases a word before looking it up.
const QHash<QString, EventKind>& kindsByWord() {
    static const QHash<QString, EventKind> table = [] {
        // CENC marks a suspected explosion or a collapse behind the place ("…（疑爆）"); its reader keeps the mark.
        QHash<QString, EventKind> t{{QStringLiteral("疑爆"), EventKind::Explosion},
                                    {QStringLiteral("爆破"), EventKind::QuarryBlast},
                                    {QStringLiteral("塌陷"), EventKind::Collapse}};
        // QHash::insert replaces an existing key, so if a word appeared in both arrays the later
        // row would win.
        for (const KindWord& w : quakeMlWords)
            t.insert(QString::fromLatin1(w.word), w.kind);
        for (const KindWord& w : emscCodes)
            t.insert(QString::fromLatin1(w.word), w.kind);
        return t;
    }();
    return table;
}

} // namespace

// Words that match exactly, such as "earthquake" or "ke", return without allocating a copy.
// "Earthquake " with a capital and a trailing space takes the slow path and gives the same result.
// A word of only spaces trims to empty and also counts as Earthquake. For example, " KM " becomes
// "km", which is QuarryBlast, while an unlisted word such as "blast" becomes Other.
EventKind eventKindOfWord(const QString& word) {
    // The catalogue asks for every report it takes: the common words need no copy.
    if (word.isEmpty() || word == QLatin1StringView("earthquake") || word == QLatin1StringView("ke"))
        return EventKind::Earthquake;
    const QString w = word.trimmed().toLower();
    if (w.isEmpty())
        return EventKind::Earthquake;
    return kindsByWord().value(w, EventKind::Other);
}

EventKind eventKindOf(const QuakeEvent& report) {
    return eventKindOfWord(report.kind);
}

// The switch names every enumerator. The return after it covers only values cast in from outside
// the enum.
QString eventKindName(EventKind kind) {
    switch (kind) {
    case EventKind::Earthquake:
        return QStringLiteral("地震");
    case EventKind::SuspectedEarthquake:
        return QStringLiteral("疑似地震");
    case EventKind::QuarryBlast:
        return QStringLiteral("爆破");
    case EventKind::Explosion:
        return QStringLiteral("爆炸");
    case EventKind::NuclearExplosion:
        return QStringLiteral("核爆炸");
    case EventKind::Volcanic:
        return QStringLiteral("火山活动");
    case EventKind::IceQuake:
        return QStringLiteral("冰震");
    case EventKind::Landslide:
        return QStringLiteral("滑坡");
    case EventKind::RockBurst:
        return QStringLiteral("岩爆");
    case EventKind::Collapse:
        return QStringLiteral("塌陷");
    case EventKind::InducedEvent:
        return QStringLiteral("诱发事件");
    case EventKind::SonicBoom:
        return QStringLiteral("音爆");
    case EventKind::Other:
        return QStringLiteral("其他事件");
    }
    return QStringLiteral("其他事件");
}

bool isQuakeKind(EventKind kind) {
    return kind == EventKind::Earthquake || kind == EventKind::SuspectedEarthquake;
}

namespace {
// Quakes share family 0 and blasts and explosions share family 1. Every other kind is a family of
// its own, numbered 2 + int(kind). These numbers start at 7 for Volcanic (enumerator 5), so they
// never meet 0 or 1. For example, QuarryBlast and NuclearExplosion are compatible, but Landslide
// (9) and Collapse (11) are not.
int familyOf(EventKind kind) {
    switch (kind) {
    case EventKind::Earthquake:
    case EventKind::SuspectedEarthquake:
        return 0;
    case EventKind::QuarryBlast:
    case EventKind::Explosion:
    case EventKind::NuclearExplosion:
        return 1;
    default:
        return 2 + int(kind);
    }
}
} // namespace

bool kindsCompatible(EventKind a, EventKind b) {
    return familyOf(a) == familyOf(b);
}

} // namespace velmora
