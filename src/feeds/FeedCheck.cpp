/*
 * Backs the feed-check command. A kind name is looked up in a fixed table that picks the reader to
 * use, plus the source for FDSN text and the series for space weather. That reader is run on a
 * saved body, and its result becomes JSON lines: one per event or point, one per skipped record,
 * and a final line with the counts. A reader's English error becomes a Chinese message with exit
 * status 1, and an unknown kind gives status 2. The lines are assembled by hand from single
 * QJsonValues, so each line keeps its keys in the order given, which a QJsonObject, sorting its
 * keys, would not.
 */
#include "feeds/FeedCheck.h"

#include "feeds/FeedReaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <optional>
#include <utility>

namespace velmora {

namespace {

enum class Reader { Usgs, EmscJson, FdsnText, EmscSocket, CencJson, CencCatalogue, SpaceWeather };

// source matters only to FdsnText and series only to SpaceWeather; every other row leaves them at
// their defaults.
struct Kind {
    const char* name;
    const char* agency; // as the error names it
    Reader reader;
    Source source = Source::Usgs;                        // FdsnText
    SpaceWeatherSeries series = SpaceWeatherSeries::Dst; // SpaceWeather
};

// The table's order is the order feedCheckKinds lists. The names are distinct, so the first match
// kindNamed finds is the only one.
const Kind kinds[] = {
    {"usgs", "USGS", Reader::Usgs},
    {"emsc", "EMSC", Reader::EmscJson},
    {"emsc-text", "EMSC", Reader::FdsnText, Source::Emsc},
    {"emsc-socket", "EMSC", Reader::EmscSocket},
    {"cenc", "CENC", Reader::CencJson},
    {"cenc-catalogue", "CENC", Reader::CencCatalogue},
    {"geofon", "GEOFON", Reader::FdsnText, Source::Geofon},
    {"swpc-dst", "NOAA SWPC", Reader::SpaceWeather, {}, SpaceWeatherSeries::Dst},
    {"swpc-ssn", "NOAA SWPC", Reader::SpaceWeather, {}, SpaceWeatherSeries::SunspotNumber},
    {"swpc-f107", "NOAA SWPC", Reader::SpaceWeather, {}, SpaceWeatherSeries::F107Flux},
};

const Kind* kindNamed(const QString& name) {
    for (const Kind& k : kinds)
        if (name == QLatin1StringView(k.name))
            return &k;
    return nullptr;
}

// The readers' errors are English; their kinds in Chinese, the reader's words kept for the details.
const std::pair<const char*, const char16_t*> errorKinds[] = {
    {"empty answer", u"回答是空的"},
    {"not JSON", u"回答不是 JSON"},
    {"no GeoJSON feature collection", u"回答不是 GeoJSON 事件集合"},
    {"announced features", u"回答的事件少于它声明的数目，可能不完整"},
    {"not a list", u"回答不是列表"},
    {"not FDSN event text", u"回答不是 FDSN 事件文本"},
    {"cut short", u"回答不完整"},
    {"no action with its event", u"消息没有动作或事件"},
    {"event without id, time or epicentre", u"事件缺少编号、时间或震中"},
    {"column", u"回答缺少所需的列"},
    {"values", u"回答中没有所需的数值"},
};

// For example, EMSC with "empty answer" gives "无法读取 EMSC 的回答：回答是空的（empty answer）". An error that
// matches no pattern is appended as it stands, without brackets.
QString chineseError(const Kind& kind, const QString& error) {
    QString text = QStringLiteral("无法读取 %1 的回答：").arg(QLatin1StringView(kind.agency));
    for (const auto& [english, chinese] : errorKinds)
        if (error.contains(QLatin1StringView(english)))
            return text + QString::fromUtf16(chinese) + u'（' + error + u'）';
    return text + error;
}

// One JSON value as text; null for what is absent.
QString json(const QJsonValue& value) {
    // QJsonDocument cannot serialise a bare value, so the value is wrapped in a one-element array,
    // written compactly as "[value]", and the two brackets are cut off. A null QJsonValue comes
    // out as null, and a string comes out quoted and escaped.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}
// NaN becomes null, since JSON has no NaN.
QJsonValue numberOrNull(double value) {
    return std::isnan(value) ? QJsonValue() : QJsonValue(value);
}

// {"key": value, …} in the order given.
QString line(std::initializer_list<std::pair<const char*, QJsonValue>> fields) {
    QStringList parts;
    for (const auto& [key, value] : fields)
        parts << u'"' + QLatin1StringView(key) + QStringLiteral("\": ") + json(value);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

QString countsLine(qsizetype read, qsizetype skipped) {
    return line({{"read", qint64(read)}, {"skipped", qint64(skipped)}});
}

// For the space-weather series. On an error, lines stay empty; otherwise each point's time is
// written in UTC to whole seconds, and each skipped row gets null for its time when it had none.
FeedCheck checkPoints(const Kind& kind, const QByteArray& body, const QDateTime& now) {
    FeedCheck check;
    const SpaceWeatherResult result = readSpaceWeather(body, kind.series, now);
    if (!result.ok()) {
        check.error = chineseError(kind, result.error);
        check.exitStatus = 1;
        return check;
    }
    for (const SpaceWeatherPoint& p : result.points)
        check.lines << line({{"time", p.time.toUTC().toString(Qt::ISODate)}, {"value", p.value}});
    for (const SkippedRow& row : result.skippedRows)
        check.lines << line({{"skipped", row.index}, {"time", textOrNull(row.time)}, {"reason", row.reason}});
    check.lines << countsLine(result.points.size(), result.skippedRows.size());
    return check;
}

} // namespace

QStringList feedCheckKinds() {
    QStringList names;
    for (const Kind& k : kinds)
        names << QString::fromLatin1(k.name);
    return names;
}

// The event time is written in UTC with milliseconds. tsunami is null for every source but USGS.
QString feedCheckEventLine(const QuakeEvent& e, const QString& placeZh, const QString& action) {
    QString text = line({
        {"id", e.id},
        {"kind", textOrNull(e.kind)},
        {"status", textOrNull(statusName(e.status))},
        {"time", e.time.toUTC().toString(Qt::ISODateWithMs)},
        {"lat", e.latitude},
        {"lon", e.longitude},
        {"depth", e.depthKm},
        {"magnitude", numberOrNull(e.magnitude)},
        {"magtype", textOrNull(e.magnitudeType)},
        {"place", textOrNull(e.place)},
        {"place_zh", textOrNull(placeZh)},
        {"tsunami", e.source == Source::Usgs ? QJsonValue(e.tsunami) : QJsonValue()}, // only USGS says
    });
    // The action is inserted before the closing brace, so it comes last. The test is for null, not
    // empty: an empty but non-null action is still written as "".
    if (!action.isNull())
        text.insert(text.size() - 1, QStringLiteral(", \"action\": ") + json(action));
    return text;
}

bool isFeedCheckKind(const QString& kind) {
    return kindNamed(kind) != nullptr;
}

// This is also false for an unknown kind.
bool feedCheckNamesPlaces(const QString& kind) {
    const Kind* k = kindNamed(kind);
    return k && k->reader != Reader::SpaceWeather;
}

FeedCheck checkFeed(const QString& kindName, const QByteArray& body,
                    const std::function<QString(double latitude, double longitude)>& placeNamer, const QDateTime& now) {
    const Kind* kind = kindNamed(kindName);
    // An unknown kind gives no lines, a Chinese message and status 2.
    if (!kind)
        return {{}, QStringLiteral("未知的回答类型：") + kindName, 2};
    ReadResult result;
    // The action stays null for every reader but EmscSocket, so the other kinds' lines carry no
    // "action" key.
    QString action; // null but for a WebSocket message
    switch (kind->reader) {
    case Reader::Usgs:
        result = readUsgsGeoJson(body);
        break;
    case Reader::EmscJson:
        result = readEmscJson(body);
        break;
    case Reader::FdsnText:
        result = readFdsnText(body, kind->source);
        break;
    // A socket message holds one event. On failure only result.error is set, and the ok() test
    // below turns it into the Chinese message.
    case Reader::EmscSocket: {
        const SocketMessage message = readEmscSocketMessage(body);
        result.error = message.error;
        if (message.error.isEmpty()) {
            result.events = {message.event};
            action = message.action;
        }
        break;
    }
    case Reader::CencJson:
        result = readCencJson(body);
        break;
    case Reader::CencCatalogue:
        result = readCencCatalogue(body);
        break;
    case Reader::SpaceWeather:
        // The space-weather path returns here, because its points have no epicentre to name.
        return checkPoints(*kind, body, now);
    }
    FeedCheck check;
    if (!result.ok()) {
        check.error = chineseError(*kind, result.error);
        check.exitStatus = 1;
        return check;
    }
    // With no placeNamer, a non-CENC event gets an empty place name, which textOrNull writes as
    // null.
    for (const QuakeEvent& e : std::as_const(result.events)) {
        // As the catalogue names places: CENC's own, else ours.
        const QString placeZh = e.source == Source::Cenc ? e.place
                                : placeNamer             ? placeNamer(e.latitude, e.longitude)
                                                         : QString();
        check.lines << feedCheckEventLine(e, placeZh, action);
    }
    for (const SkippedRecord& r : std::as_const(result.skippedRecords))
        check.lines << line({{"skipped", r.index}, {"id", textOrNull(r.id)}, {"reason", r.reason}});
    // A reader that counts what it skips without naming each record still gives the count.
    check.lines << countsLine(result.events.size(), std::max<qsizetype>(result.skipped, result.skippedRecords.size()));
    return check;
}

} // namespace velmora
