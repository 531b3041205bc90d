/*
 * Turns each feed's body into QuakeEvent reports: USGS GeoJSON, EMSC JSON and WebSocket messages,
 * CENC JSON lists and FDSN event text. Each reader fills a ReadResult with the reports it could
 * use, plus an index, id and reason for every record it could not; a body that cannot be the feed
 * at all sets error instead. The GeoJSON readers are templates over the value type, so the same
 * code reads from a JsonTape when the tape accepts the body and from a QJsonDocument otherwise.
 * Times are read by fixed positions in parseIsoIn, which serves both UTC feeds and Beijing-time
 * feeds.
 */
#include "feeds/FeedReaders.h"

#include "feeds/FeedJson.h"
#include "feeds/JsonTape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringTokenizer>
#include <QTimeZone>
#include <algorithm>

namespace velmora {

QString sourceName(Source source) {
    switch (source) {
    case Source::Usgs:
        return QStringLiteral("USGS");
    case Source::Emsc:
        return QStringLiteral("EMSC");
    case Source::Cenc:
        return QStringLiteral("CENC");
    case Source::Geofon:
        return QStringLiteral("GEOFON");
    }
    return {};
}

// Unstated gives a null string, which the feed-check lines write as null.
QString statusName(QuakeStatus status) {
    switch (status) {
    case QuakeStatus::Automatic:
        return QStringLiteral("automatic");
    case QuakeStatus::Reviewed:
        return QStringLiteral("reviewed");
    case QuakeStatus::Deleted:
        return QStringLiteral("deleted");
    case QuakeStatus::Unstated:
        return {};
    }
    return {};
}

QString statusNameZh(QuakeStatus status) {
    switch (status) {
    case QuakeStatus::Automatic:
        return QStringLiteral("自动测定");
    case QuakeStatus::Reviewed:
        return QStringLiteral("正式测定");
    case QuakeStatus::Deleted:
        return QStringLiteral("已删除");
    case QuakeStatus::Unstated:
        break;
    }
    return QStringLiteral("—");
}

// ms counts milliseconds since the Unix epoch.
QDateTime utcFromMilliseconds(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

namespace {

// "2024-01-01T00:00:00", "…00.1", "…00.123456", "…Z", "… 00:00:00", "2024-01-01": read by position, since
// a month feed has ten thousand of them; fractions beyond milliseconds are cut.
std::optional<QDateTime> parseIsoIn(QStringView text, int offsetSeconds, bool zoneAllowed) {
    // offsetSeconds is how far the feed's clock runs ahead of UTC, and it is subtracted at the
    // end. zoneAllowed decides whether a single trailing 'Z' is accepted.
    text = text.trimmed();
    // Past the end, charAt gives a null QChar, so a separator test fails instead of reading out of
    // range.
    auto charAt = [&text](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
    // Reads exactly count ASCII digits from a fixed position. It fails if they run past the end or
    // if any character is not 0–9.
    auto digits = [&text](qsizetype from, qsizetype count, int& value) {
        value = 0;
        if (from + count > text.size())
            return false;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0, ms = 0;
    // The date must sit exactly at positions 0–9 as YYYY-MM-DD.
    if (!digits(0, 4, year) || charAt(4) != u'-' || !digits(5, 2, month) || charAt(7) != u'-' || !digits(8, 2, day))
        return std::nullopt;
    qsizetype at = 10;
    // A time part is optional, but once present it must be 'T' or a space, then HH:MM:SS at
    // positions 11–18.
    if (text.size() > 10) {
        if ((text[10] != u'T' && text[10] != u' ') || !digits(11, 2, hour) || charAt(13) != u':'
            || !digits(14, 2, minute) || charAt(16) != u':' || !digits(17, 2, second))
            return std::nullopt;
        at = 19;
        if (at < text.size() && text[at] == u'.') {
            // Digit weights are 100, 10 and 1, then 0, so ".1" gives 100 ms and ".123456" gives
            // 123 ms; digits after the third are read but add nothing.
            int scale = 100, count = 0;
            for (++at; at < text.size() && text[at].isDigit(); ++at, ++count) {
                ms += (text[at].unicode() - u'0') * scale;
                scale /= 10;
            }
            // A dot with no digits after it is rejected.
            if (count == 0)
                return std::nullopt;
        }
    }
    bool explicitUtc = false;
    // The only thing allowed after the seconds is one final 'Z', and only when zoneAllowed is set.
    // So "+00:00" and any other trailing text are refused.
    if (at < text.size()) {
        if (!zoneAllowed || at + 1 != text.size() || text[at] != u'Z')
            return std::nullopt;
        explicitUtc = true;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // QDate and QTime reject impossible values such as month 13, 30 February or hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime when(date, time, Qt::UTC);
    // Example: the Beijing text "2024-01-01 08:00:00" is built as 08:00 and then moved back 28800
    // s, giving 2024-01-01T00:00:00Z. A 'Z' skips the shift.
    return explicitUtc ? when : when.addSecs(-offsetSeconds);
}

// The readers below take a QJsonValue or a JsonTape::Value alike.
template <typename Value> double number(const Value& value, bool* ok) {
    // Accepts a JSON number or a numeric string (trimmed). Anything else sets ok to false and
    // gives 0.
    if (value.isDouble()) {
        *ok = true;
        return value.toDouble();
    }
    if (value.isString())
        return value.toString().trimmed().toDouble(ok);
    *ok = false;
    return 0;
}

// The bounds are inclusive, so ±90 and ±180 are accepted.
bool plausibleEpicentre(double latitude, double longitude) {
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

// Numbers come out with 17 significant digits in 'g' form, so a numeric id such as 12345 becomes
// "12345". Any other type gives an empty string, which the callers treat as a missing id.
template <typename Value> QString text(const Value& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}


// The features of a GeoJSON FeatureCollection; its metadata.count, when given, must match, so that a list
// the server cut short in valid JSON is refused too.
template <typename Value> auto featuresOf(const Value& document, QString& error) -> std::optional<decltype(document.toArray())> {
    const auto root = document.toObject();
    const auto features = root.value(QLatin1StringView("features"));
    // The document must be an object whose "features" member is an array.
    if (!document.isObject() || !features.isArray()) {
        error = QStringLiteral("no GeoJSON feature collection");
        return std::nullopt;
    }
    const auto list = features.toArray();
    // USGS and today's EMSC say "count"; EMSC's older answers "totalCount".
    const auto metadata = root.value(QLatin1StringView("metadata")).toObject();
    // "count" is used when it is a number; otherwise "totalCount". Example: 100 features against
    // count 120 gives "100 of 120 announced features". With neither member there is no check.
    auto count = metadata.value(QLatin1StringView("count"));
    if (!count.isDouble())
        count = metadata.value(QLatin1StringView("totalCount"));
    if (count.isDouble() && count.toInteger() != list.size()) {
        error = QStringLiteral("%1 of %2 announced features").arg(list.size()).arg(count.toInteger());
        return std::nullopt;
    }
    return list;
}

// Matching ignores case. An empty status is Unstated, and any other word not listed counts as
// Automatic.
QuakeStatus statusFromText(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s.isEmpty())
        return QuakeStatus::Unstated;
    if (s == QLatin1StringView("deleted"))
        return QuakeStatus::Deleted;
    if (s == QLatin1StringView("reviewed") || s == QLatin1StringView("manual") || s == QLatin1StringView("m")
        || s == QLatin1StringView("confirmed"))
        return QuakeStatus::Reviewed;
    return QuakeStatus::Automatic;
}

// skipped and skippedRecords grow together, one per record.
void noteSkipped(ReadResult& result, int index, const QString& id, const QString& why) {
    ++result.skipped;
    result.skippedRecords.append({index, id, why});
}

QString outOfRange(double latitude, double longitude) {
    return QStringLiteral("epicentre out of range (%1, %2)").arg(latitude).arg(longitude);
}

// Why a row of a list cannot be a report: empty when it can.
QString whyUnusable(const QuakeEvent& e, bool hasTime, bool hasEpicentre) {
    if (e.id.isEmpty())
        return QStringLiteral("no id");
    if (!hasTime)
        return QStringLiteral("no time");
    if (!hasEpicentre)
        return QStringLiteral("no epicentre");
    if (!plausibleEpicentre(e.latitude, e.longitude))
        return outOfRange(e.latitude, e.longitude);
    return {};
}

// why must be empty on entry, because the checks below decide success by whether it is still
// empty.
template <typename Object> std::optional<QuakeEvent> usgsFeature(const Object& feature, QString& why) {
    const auto p = feature.value(QLatin1StringView("properties")).toObject();
    const auto c = feature.value(QLatin1StringView("geometry")).toObject().value(QLatin1StringView("coordinates")).toArray();
    const auto time = p.value(QLatin1StringView("time"));
    QuakeEvent e;
    e.source = Source::Usgs;
    e.id = feature.value(QLatin1StringView("id")).toString();
    if (e.id.isEmpty())
        why = QStringLiteral("no id");
    else if (!time.isDouble())
        why = QStringLiteral("no time");
    else if (c.size() < 2 || !c[0].isDouble() || !c[1].isDouble())
        why = QStringLiteral("no epicentre");
    if (!why.isEmpty())
        return std::nullopt;
    e.longitude = c[0].toDouble();
    e.latitude = c[1].toDouble();
    // A missing third coordinate gives depth 0.
    e.depthKm = c.size() > 2 ? c[2].toDouble() : 0;
    if (!plausibleEpicentre(e.latitude, e.longitude)) {
        why = outOfRange(e.latitude, e.longitude);
        return std::nullopt;
    }
    // USGS gives the time as milliseconds since the epoch.
    e.time = utcFromMilliseconds(time.toInteger());
    const auto updated = p.value(QLatin1StringView("updated"));
    if (updated.isDouble())
        e.updated = utcFromMilliseconds(updated.toInteger());
    const auto mag = p.value(QLatin1StringView("mag"));
    if (mag.isDouble())
        e.magnitude = mag.toDouble();
    e.magnitudeType = p.value(QLatin1StringView("magType")).toString();
    e.place = p.value(QLatin1StringView("place")).toString();
    e.status = statusFromText(p.value(QLatin1StringView("status")).toString());
    e.kind = p.value(QLatin1StringView("type")).toString();
    bool tsunamiOk = false;
    // Only the number 1, or the string "1", sets tsunami.
    e.tsunami = number(p.value(QLatin1StringView("tsunami")), &tsunamiOk) == 1 && tsunamiOk;
    // ",us7000abcd,ak0241x,": every id merged into this event; the preferred one is always among them.
    const QString ids = p.value(QLatin1StringView("ids")).toString();
    // Example: id "us7000abcd" with ids ",ak0241x," first gives ["ak0241x"], and the prepend below
    // then gives ["us7000abcd", "ak0241x"]. e.ids is never empty and holds no repeats.
    for (const QStringView id : QStringTokenizer(ids, u',', Qt::SkipEmptyParts))
        if (!e.ids.contains(id))
            e.ids << (id == e.id ? e.id : id.toString()); // the preferred id's text shared, not copied
    if (!e.ids.contains(e.id))
        e.ids.prepend(e.id);
    return e;
}

template <typename Object> std::optional<QuakeEvent> emscFeature(const Object& feature, QString& why) {
    const auto p = feature.value(QLatin1StringView("properties")).toObject();
    const auto c = feature.value(QLatin1StringView("geometry")).toObject().value(QLatin1StringView("coordinates")).toArray();
    QuakeEvent e;
    e.source = Source::Emsc;
    // EMSC's unid is preferred; the feature's own id is the fallback, and a numeric id becomes
    // text.
    e.id = text(p.value(QLatin1StringView("unid")));
    if (e.id.isEmpty())
        e.id = text(feature.value(QLatin1StringView("id")));
    const auto time = parseUtcText(p.value(QLatin1StringView("time")).toString());
    if (e.id.isEmpty() || !time) {
        why = e.id.isEmpty() ? QStringLiteral("no id") : QStringLiteral("no time");
        return std::nullopt;
    }
    e.time = *time;
    bool latOk = false, lonOk = false, depthOk = false;
    e.latitude = number(p.value(QLatin1StringView("lat")), &latOk);
    e.longitude = number(p.value(QLatin1StringView("lon")), &lonOk);
    // If either property coordinate is missing, both are taken from the geometry, and they count
    // only if both are numbers.
    if ((!latOk || !lonOk) && c.size() >= 2) {
        e.longitude = c[0].toDouble();
        e.latitude = c[1].toDouble();
        latOk = lonOk = c[0].isDouble() && c[1].isDouble();
    }
    if (!latOk || !lonOk || !plausibleEpicentre(e.latitude, e.longitude)) {
        why = !latOk || !lonOk ? QStringLiteral("no epicentre") : outOfRange(e.latitude, e.longitude);
        return std::nullopt;
    }
    // The geometry's third coordinate is the negative depth (height); the property is the depth itself.
    e.depthKm = number(p.value(QLatin1StringView("depth")), &depthOk);
    // Example: a third coordinate of -10 gives a depth of 10 km. With neither the property nor the
    // coordinate, depthKm keeps QuakeEvent's default.
    if (!depthOk && c.size() > 2)
        e.depthKm = -c[2].toDouble();
    bool magOk = false;
    const double mag = number(p.value(QLatin1StringView("mag")), &magOk);
    if (magOk)
        e.magnitude = mag;
    e.magnitudeType = p.value(QLatin1StringView("magtype")).toString();
    e.place = p.value(QLatin1StringView("flynn_region")).toString();
    e.status = statusFromText(p.value(QLatin1StringView("status")).toString());
    e.kind = p.value(QLatin1StringView("evtype")).toString();
    if (const auto updated = parseUtcText(p.value(QLatin1StringView("lastupdate")).toString()))
        e.updated = *updated;
    e.ids = {e.id};
    return e;
}

// index counts every feature, used or skipped, so a skipped index points into the feature list.
// The skipped id is the feature's top-level id, which for EMSC may differ from the unid used as
// the report's id.
template <typename Value, typename Reader> ReadResult readFeatures(const Value& document, Reader reader) {
    ReadResult result;
    const auto features = featuresOf(document, result.error);
    if (!features)
        return result;
    result.events.reserve(features->size());
    int index = 0;
    for (const auto& feature : *features) {
        QString why;
        const auto object = feature.toObject();
        if (auto event = reader(object, why))
            result.events.append(std::move(*event));
        else
            noteSkipped(result, index, text(object.value(QLatin1StringView("id"))), why);
        ++index;
    }
    return result;
}

// A feed's body read from its tape; one the tape declines from QJsonDocument.
template <typename Reader> ReadResult readFeatures(const QByteArray& body, Reader reader) {
    // When the tape declines the body, QJsonDocument parses it instead, which also yields the
    // "empty answer" and "not JSON" errors.
    if (const auto tape = JsonTape::read(body))
        return readFeatures(tape->root(), reader);
    ReadResult result;
    const auto document = parseFeedJson(body, result.error);
    if (!document)
        return result;
    // A document that is not an object is passed on as a null value, so featuresOf reports "no
    // GeoJSON feature collection".
    return readFeatures(document->isObject() ? QJsonValue(document->object()) : QJsonValue(), reader);
}

} // namespace

std::optional<QDateTime> parseUtcText(QStringView text) {
    return parseIsoIn(text, 0, true);
}

// A trailing 'Z' is refused here, since these times are Beijing time.
std::optional<QDateTime> parseBeijingText(QStringView text) {
    // China keeps UTC+8 all year; a fixed offset needs no time-zone database.
    return parseIsoIn(text, 8 * 3600, false);
}

ReadResult readUsgsGeoJson(const QByteArray& body) {
    return readFeatures(body, [](const auto& feature, QString& why) { return usgsFeature(feature, why); });
}

ReadResult readEmscJson(const QByteArray& body) {
    return readFeatures(body, [](const auto& feature, QString& why) { return emscFeature(feature, why); });
}

// The prefix test ignores case, so "cc.…" counts as Reviewed. Any other prefix is Unstated.
QuakeStatus cencStatusOf(QStringView idOrType) {
    // "AU.20261020144123.7" (automatic), "CC.…" and "CD.…" (formal); the catalogue API's eqType alike.
    if (idOrType.startsWith(u"AU", Qt::CaseInsensitive))
        return QuakeStatus::Automatic;
    if (idOrType.startsWith(u"CC", Qt::CaseInsensitive) || idOrType.startsWith(u"CD", Qt::CaseInsensitive))
        return QuakeStatus::Reviewed;
    return QuakeStatus::Unstated;
}

// The marks are tried in this fixed order, and the first one found wins. With no mark the kind is
// empty, which eventKindOfWord reads as an earthquake.
QString cencKindMark(const QString& place) {
    for (const QString& mark : {QStringLiteral("疑爆"), QStringLiteral("爆破"), QStringLiteral("塌陷")})
        if (place.contains(mark))
            return mark;
    return {};
}

ReadResult readCencJson(const QByteArray& body) {
    ReadResult result;
    const auto document = parseFeedJson(body, result.error);
    if (!document)
        return result;
    // The top level must be an array. An element that is not an object reads as an empty one and
    // is skipped with "no id".
    if (!document->isArray()) {
        result.error = QStringLiteral("not a list of events");
        return result;
    }
    const QJsonArray list = document->array();
    result.events.reserve(list.size());
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QJsonObject o = list[index].toObject();
        QuakeEvent e;
        e.source = Source::Cenc;
        e.id = text(o.value(QLatin1StringView("id")));
        const auto time = parseBeijingText(o.value(QLatin1StringView("time")).toString());
        bool latOk = false, lonOk = false, depthOk = false, magOk = false;
        e.latitude = number(o.value(QLatin1StringView("latitude")), &latOk);
        e.longitude = number(o.value(QLatin1StringView("longitude")), &lonOk);
        e.depthKm = number(o.value(QLatin1StringView("depth")), &depthOk);
        const double mag = number(o.value(QLatin1StringView("magnitude")), &magOk);
        // Every field is parsed before the check, so whyUnusable can choose the first reason that
        // applies. The index is the element's position in the list.
        if (const QString why = whyUnusable(e, time.has_value(), latOk && lonOk); !why.isEmpty()) {
            noteSkipped(result, int(index), e.id, why);
            continue;
        }
        e.time = *time;
        if (!depthOk)
            e.depthKm = 0;
        if (magOk)
            e.magnitude = mag;
        // CENC gives no magnitude type, so every report gets "M".
        e.magnitudeType = QStringLiteral("M");
        e.place = o.value(QLatin1StringView("location")).toString();
        e.status = cencStatusOf(e.id);
        e.kind = cencKindMark(e.place);
        e.ids = {e.id};
        result.events.append(std::move(e));
    }
    return result;
}

ReadResult readFdsnText(const QByteArray& body, Source source) {
    ReadResult result;
    const QString all = QString::fromUtf8(body);
    if (all.trimmed().isEmpty())
        return result; // no events matched
    const QStringList lines = all.split(u'\n');
    // The first line, trimmed, must begin "#EventID", or the whole answer is refused.
    if (!lines.first().trimmed().startsWith(QLatin1StringView("#EventID"))) {
        result.error = QStringLiteral("not FDSN event text");
        return result;
    }
    // #EventID|Time|Latitude|Longitude|Depth/km|Author|Catalog|Contributor|ContributorID|MagType|Magnitude|
    // MagAuthor|EventLocationName[|EventType]
    constexpr int fields = 13;
    // The kind's column is found by its name; the header's names may have spaces round the bars.
    const QStringList header = lines.first().trimmed().mid(1).split(u'|');
    qsizetype kindColumn = -1;
    for (qsizetype c = 0; c < header.size(); ++c)
        if (header[c].trimmed().compare(QLatin1StringView("EventType"), Qt::CaseInsensitive) == 0)
            kindColumn = c;
    int record = 0;
    // Blank and '#' lines are skipped and take no record number.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList f = line.split(u'|');
        if (f.size() < fields) {
            result.events.clear();
            result.error = QStringLiteral("line %1 has %2 of %3 fields (answer cut short?)").arg(i + 1).arg(f.size()).arg(fields);
            return result;
        }
        QuakeEvent e;
        e.source = source;
        // Fixed columns are used: 0 id, 1 time, 2–3 epicentre, 4 depth, 9 magnitude type, 10
        // magnitude, 12 place.
        e.id = f[0].trimmed();
        const auto time = parseUtcText(f[1]);
        bool latOk = false, lonOk = false, depthOk = false, magOk = false;
        e.latitude = f[2].trimmed().toDouble(&latOk);
        e.longitude = f[3].trimmed().toDouble(&lonOk);
        e.depthKm = f[4].trimmed().toDouble(&depthOk);
        const double mag = f[10].trimmed().toDouble(&magOk);
        if (const QString why = whyUnusable(e, time.has_value(), latOk && lonOk); !why.isEmpty()) {
            // record counts data lines both used and skipped, so a skipped index is a position
            // among data lines.
            noteSkipped(result, record++, e.id, why);
            continue;
        }
        ++record;
        e.time = *time;
        if (!depthOk)
            e.depthKm = 0;
        if (magOk)
            e.magnitude = mag;
        e.magnitudeType = f[9].trimmed();
        e.place = f[12].trimmed();
        // A row may have fewer fields than the header, so the kind column is checked against the
        // row's own size.
        if (kindColumn >= 0 && kindColumn < f.size())
            e.kind = f[kindColumn].trimmed();
        e.status = QuakeStatus::Unstated; // FDSN text has no column for it
        e.ids = {e.id};
        result.events.append(std::move(e));
    }
    // A text cut inside its last line still splits into whole fields; only a final newline shows it ended.
    if (!all.endsWith(u'\n') && lines.size() > 1) {
        result.events.clear();
        result.error = QStringLiteral("answer ends inside a line (cut short?)");
    }
    return result;
}

SocketMessage readEmscSocketMessage(const QByteArray& message) {
    SocketMessage result;
    const auto document = parseFeedJson(message, result.error);
    if (!document)
        return result;
    // A top-level value that is not an object gives an empty root, whose missing action leads to
    // "no action with its event".
    const QJsonObject root = document->object();
    result.action = root.value(QLatin1StringView("action")).toString();
    const QJsonValue data = root.value(QLatin1StringView("data"));
    if (result.action.isEmpty() || !data.isObject()) {
        result.error = QStringLiteral("no action with its event");
        return result;
    }
    QString why;
    // data has the shape of an EMSC feature, with its own properties and geometry, so it is read
    // exactly as a feed's feature is.
    const auto event = emscFeature(data.toObject(), why);
    if (!event) {
        result.error = QStringLiteral("event not read (%1)").arg(why);
        return result;
    }
    result.event = *event;
    // A "delete" action marks the event Deleted whatever status it carried; every other action
    // keeps the status read from the message.
    if (result.action == QLatin1StringView("delete"))
        result.event.status = QuakeStatus::Deleted;
    return result;
}

} // namespace velmora
