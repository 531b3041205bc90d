#include "feeds/FeedReaders.h"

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

QString statusName(QuakeStatus status) {
    switch (status) {
    case QuakeStatus::Automatic:
        return QStringLiteral("automatic");
    case QuakeStatus::Reviewed:
        return QStringLiteral("reviewed");
    case QuakeStatus::Deleted:
        return QStringLiteral("deleted");
    }
    return {};
}

QDateTime utcFromMilliseconds(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

namespace {

// "2024-01-01T00:00:00", "…00.1", "…00.123456", "…Z", "… 00:00:00", "2024-01-01": read by position, since
// a month feed has ten thousand of them; fractions beyond milliseconds are cut.
std::optional<QDateTime> parseIsoIn(QStringView text, int offsetSeconds, bool zoneAllowed) {
    text = text.trimmed();
    auto charAt = [&text](qsizetype i) { return i < text.size() ? text[i] : QChar(); };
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
    if (!digits(0, 4, year) || charAt(4) != u'-' || !digits(5, 2, month) || charAt(7) != u'-' || !digits(8, 2, day))
        return std::nullopt;
    qsizetype at = 10;
    if (text.size() > 10) {
        if ((text[10] != u'T' && text[10] != u' ') || !digits(11, 2, hour) || charAt(13) != u':'
            || !digits(14, 2, minute) || charAt(16) != u':' || !digits(17, 2, second))
            return std::nullopt;
        at = 19;
        if (at < text.size() && text[at] == u'.') {
            int scale = 100, count = 0;
            for (++at; at < text.size() && text[at].isDigit(); ++at, ++count) {
                ms += (text[at].unicode() - u'0') * scale;
                scale /= 10;
            }
            if (count == 0)
                return std::nullopt;
        }
    }
    bool explicitUtc = false;
    if (at < text.size()) {
        if (!zoneAllowed || at + 1 != text.size() || text[at] != u'Z')
            return std::nullopt;
        explicitUtc = true;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime when(date, time, Qt::UTC);
    return explicitUtc ? when : when.addSecs(-offsetSeconds);
}

// The readers below take a QJsonValue or a JsonTape::Value alike.
template <typename Value> double number(const Value& value, bool* ok) {
    if (value.isDouble()) {
        *ok = true;
        return value.toDouble();
    }
    if (value.isString())
        return value.toString().trimmed().toDouble(ok);
    *ok = false;
    return 0;
}

bool plausibleEpicentre(double latitude, double longitude) {
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

template <typename Value> QString text(const Value& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

// Parses a JSON body as the feed's top level; an error for anything else.
std::optional<QJsonDocument> parseJson(const QByteArray& body, QString& error) {
    if (body.trimmed().isEmpty()) {
        error = QStringLiteral("empty answer");
        return std::nullopt;
    }
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON (%1 at byte %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    return document;
}

// The features of a GeoJSON FeatureCollection; its metadata.count, when given, must match, so that a list
// the server cut short in valid JSON is refused too.
template <typename Value> auto featuresOf(const Value& document, QString& error) -> std::optional<decltype(document.toArray())> {
    const auto root = document.toObject();
    const auto features = root.value(QLatin1StringView("features"));
    if (!document.isObject() || !features.isArray()) {
        error = QStringLiteral("no GeoJSON feature collection");
        return std::nullopt;
    }
    const auto list = features.toArray();
    const auto count = root.value(QLatin1StringView("metadata")).toObject().value(QLatin1StringView("count"));
    if (count.isDouble() && count.toInteger() != list.size()) {
        error = QStringLiteral("%1 of %2 announced features").arg(list.size()).arg(count.toInteger());
        return std::nullopt;
    }
    return list;
}

QuakeStatus statusFromText(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == QLatin1StringView("deleted"))
        return QuakeStatus::Deleted;
    if (s == QLatin1StringView("reviewed") || s == QLatin1StringView("manual") || s == QLatin1StringView("m")
        || s == QLatin1StringView("confirmed"))
        return QuakeStatus::Reviewed;
    return QuakeStatus::Automatic;
}

template <typename Object> std::optional<QuakeEvent> usgsFeature(const Object& feature) {
    const auto p = feature.value(QLatin1StringView("properties")).toObject();
    const auto c = feature.value(QLatin1StringView("geometry")).toObject().value(QLatin1StringView("coordinates")).toArray();
    const auto time = p.value(QLatin1StringView("time"));
    QuakeEvent e;
    e.source = Source::Usgs;
    e.id = feature.value(QLatin1StringView("id")).toString();
    if (e.id.isEmpty() || !time.isDouble() || c.size() < 2 || !c[0].isDouble() || !c[1].isDouble())
        return std::nullopt;
    e.longitude = c[0].toDouble();
    e.latitude = c[1].toDouble();
    e.depthKm = c.size() > 2 ? c[2].toDouble() : 0;
    if (!plausibleEpicentre(e.latitude, e.longitude))
        return std::nullopt;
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
    // ",us7000abcd,ak0241x,": every id merged into this event; the preferred one is always among them.
    const QString ids = p.value(QLatin1StringView("ids")).toString();
    for (const QStringView id : QStringTokenizer(ids, u',', Qt::SkipEmptyParts))
        if (!e.ids.contains(id))
            e.ids << (id == e.id ? e.id : id.toString()); // the preferred id's text shared, not copied
    if (!e.ids.contains(e.id))
        e.ids.prepend(e.id);
    return e;
}

template <typename Object> std::optional<QuakeEvent> emscFeature(const Object& feature) {
    const auto p = feature.value(QLatin1StringView("properties")).toObject();
    const auto c = feature.value(QLatin1StringView("geometry")).toObject().value(QLatin1StringView("coordinates")).toArray();
    QuakeEvent e;
    e.source = Source::Emsc;
    e.id = text(p.value(QLatin1StringView("unid")));
    if (e.id.isEmpty())
        e.id = text(feature.value(QLatin1StringView("id")));
    const auto time = parseUtcText(p.value(QLatin1StringView("time")).toString());
    if (e.id.isEmpty() || !time)
        return std::nullopt;
    e.time = *time;
    bool latOk = false, lonOk = false, depthOk = false;
    e.latitude = number(p.value(QLatin1StringView("lat")), &latOk);
    e.longitude = number(p.value(QLatin1StringView("lon")), &lonOk);
    if ((!latOk || !lonOk) && c.size() >= 2) {
        e.longitude = c[0].toDouble();
        e.latitude = c[1].toDouble();
        latOk = lonOk = c[0].isDouble() && c[1].isDouble();
    }
    if (!latOk || !lonOk || !plausibleEpicentre(e.latitude, e.longitude))
        return std::nullopt;
    // The geometry's third coordinate is the negative depth (height); the property is the depth itself.
    e.depthKm = number(p.value(QLatin1StringView("depth")), &depthOk);
    if (!depthOk && c.size() > 2)
        e.depthKm = -c[2].toDouble();
    bool magOk = false;
    const double mag = number(p.value(QLatin1StringView("mag")), &magOk);
    if (magOk)
        e.magnitude = mag;
    e.magnitudeType = p.value(QLatin1StringView("magtype")).toString();
    e.place = p.value(QLatin1StringView("flynn_region")).toString();
    e.status = statusFromText(p.value(QLatin1StringView("status")).toString());
    if (const auto updated = parseUtcText(p.value(QLatin1StringView("lastupdate")).toString()))
        e.updated = *updated;
    e.ids = {e.id};
    return e;
}

template <typename Value, typename Reader> ReadResult readFeatures(const Value& document, Reader reader) {
    ReadResult result;
    const auto features = featuresOf(document, result.error);
    if (!features)
        return result;
    result.events.reserve(features->size());
    for (const auto& feature : *features) {
        if (auto event = reader(feature.toObject()))
            result.events.append(std::move(*event));
        else
            ++result.skipped;
    }
    return result;
}

// A feed's body read from its tape; one the tape declines from QJsonDocument.
template <typename Reader> ReadResult readFeatures(const QByteArray& body, Reader reader) {
    if (const auto tape = JsonTape::read(body))
        return readFeatures(tape->root(), reader);
    ReadResult result;
    const auto document = parseJson(body, result.error);
    if (!document)
        return result;
    return readFeatures(document->isObject() ? QJsonValue(document->object()) : QJsonValue(), reader);
}

} // namespace

std::optional<QDateTime> parseUtcText(QStringView text) {
    return parseIsoIn(text, 0, true);
}

std::optional<QDateTime> parseBeijingText(QStringView text) {
    // China keeps UTC+8 all year; a fixed offset needs no time-zone database.
    return parseIsoIn(text, 8 * 3600, false);
}

ReadResult readUsgsGeoJson(const QByteArray& body) {
    return readFeatures(body, [](const auto& feature) { return usgsFeature(feature); });
}

ReadResult readEmscJson(const QByteArray& body) {
    return readFeatures(body, [](const auto& feature) { return emscFeature(feature); });
}

ReadResult readCencJson(const QByteArray& body) {
    ReadResult result;
    const auto document = parseJson(body, result.error);
    if (!document)
        return result;
    if (!document->isArray()) {
        result.error = QStringLiteral("not a list of events");
        return result;
    }
    const QJsonArray list = document->array();
    result.events.reserve(list.size());
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        QuakeEvent e;
        e.source = Source::Cenc;
        e.id = text(o.value(QLatin1StringView("id")));
        const auto time = parseBeijingText(o.value(QLatin1StringView("time")).toString());
        bool latOk = false, lonOk = false, depthOk = false, magOk = false;
        e.latitude = number(o.value(QLatin1StringView("latitude")), &latOk);
        e.longitude = number(o.value(QLatin1StringView("longitude")), &lonOk);
        e.depthKm = number(o.value(QLatin1StringView("depth")), &depthOk);
        const double mag = number(o.value(QLatin1StringView("magnitude")), &magOk);
        if (e.id.isEmpty() || !time || !latOk || !lonOk || !plausibleEpicentre(e.latitude, e.longitude)) {
            ++result.skipped;
            continue;
        }
        e.time = *time;
        if (!depthOk)
            e.depthKm = 0;
        if (magOk)
            e.magnitude = mag;
        e.magnitudeType = QStringLiteral("M");
        e.place = o.value(QLatin1StringView("location")).toString();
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
    if (!lines.first().trimmed().startsWith(QLatin1StringView("#EventID"))) {
        result.error = QStringLiteral("not FDSN event text");
        return result;
    }
    // #EventID|Time|Latitude|Longitude|Depth/km|Author|Catalog|Contributor|ContributorID|MagType|Magnitude|
    // MagAuthor|EventLocationName[|EventType]
    constexpr int fields = 13;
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
        e.id = f[0].trimmed();
        const auto time = parseUtcText(f[1]);
        bool latOk = false, lonOk = false, depthOk = false, magOk = false;
        e.latitude = f[2].trimmed().toDouble(&latOk);
        e.longitude = f[3].trimmed().toDouble(&lonOk);
        e.depthKm = f[4].trimmed().toDouble(&depthOk);
        const double mag = f[10].trimmed().toDouble(&magOk);
        if (e.id.isEmpty() || !time || !latOk || !lonOk || !plausibleEpicentre(e.latitude, e.longitude)) {
            ++result.skipped;
            continue;
        }
        e.time = *time;
        if (!depthOk)
            e.depthKm = 0;
        if (magOk)
            e.magnitude = mag;
        e.magnitudeType = f[9].trimmed();
        e.place = f[12].trimmed();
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
    const auto document = parseJson(message, result.error);
    if (!document)
        return result;
    const QJsonObject root = document->object();
    result.action = root.value(QLatin1StringView("action")).toString();
    const QJsonValue data = root.value(QLatin1StringView("data"));
    if (result.action.isEmpty() || !data.isObject()) {
        result.error = QStringLiteral("no action with its event");
        return result;
    }
    const auto event = emscFeature(data.toObject());
    if (!event) {
        result.error = QStringLiteral("event without id, time or epicentre");
        return result;
    }
    result.event = *event;
    if (result.action == QLatin1StringView("delete"))
        result.event.status = QuakeStatus::Deleted;
    return result;
}

SpaceWeatherResult readSpaceWeather(const QByteArray& body, SpaceWeatherSeries series) {
    SpaceWeatherResult result;
    const auto document = parseJson(body, result.error);
    if (!document)
        return result;
    if (!document->isArray()) {
        result.error = QStringLiteral("not a list of values");
        return result;
    }
    QLatin1StringView timeKey("time_tag"), valueKey("dst");
    if (series == SpaceWeatherSeries::SunspotNumber) {
        timeKey = QLatin1StringView("Obsdate");
        valueKey = QLatin1StringView("swpc_ssn");
    } else if (series == SpaceWeatherSeries::F107Flux) {
        valueKey = QLatin1StringView("flux");
    }
    QJsonArray list = document->array();
    // Some SWPC products are tables: a row of column names, then rows of values.
    int timeColumn = -1, valueColumn = -1;
    if (!list.isEmpty() && list.first().isArray()) {
        const QJsonArray header = list.first().toArray();
        for (int i = 0; i < header.size(); ++i) {
            if (header[i].toString() == timeKey)
                timeColumn = i;
            if (header[i].toString() == valueKey)
                valueColumn = i;
        }
        if (timeColumn < 0 || valueColumn < 0) {
            result.error = QStringLiteral("no %1 or %2 column").arg(timeKey, valueKey);
            return result;
        }
        list.removeFirst();
    }
    for (const QJsonValue& row : std::as_const(list)) {
        QJsonValue time, value;
        if (row.isArray()) {
            time = row.toArray().at(timeColumn);
            value = row.toArray().at(valueColumn);
        } else {
            time = row.toObject().value(timeKey);
            value = row.toObject().value(valueKey);
        }
        bool ok = false;
        const double v = number(value, &ok);
        const auto when = parseUtcText(time.toString());
        if (!ok || !when)
            continue; // a missing value is a gap in the chart, not an error
        result.points.append({*when, v});
    }
    std::stable_sort(result.points.begin(), result.points.end(),
                     [](const SpaceWeatherPoint& a, const SpaceWeatherPoint& b) { return a.time < b.time; });
    if (result.points.isEmpty() && !list.isEmpty())
        result.error = QStringLiteral("no %1 values").arg(valueKey);
    return result;
}

} // namespace velmora
