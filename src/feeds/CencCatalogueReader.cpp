#include "feeds/FeedReaders.h"

#include "feeds/FeedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace velmora {

namespace {

// A number as CENC writes it, or as text; nothing for anything else.
std::optional<double> numberIn(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double n = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// "uniEventId", else the numeric "id" (a 14-digit time, exact in a double) as text.
QString idOf(const QJsonObject& o) {
    const QString uni = o.value(QLatin1StringView("uniEventId")).toString().trimmed();
    if (!uni.isEmpty())
        return uni;
    const QJsonValue id = o.value(QLatin1StringView("id"));
    if (id.isString())
        return id.toString().trimmed();
    if (id.isDouble()) {
        const double n = id.toDouble();
        return n == std::floor(n) && std::abs(n) < 9e15 ? QString::number(qint64(n)) : QString::number(n, 'g', 17);
    }
    return {};
}

QuakeStatus statusOf(const QJsonObject& o) {
    const QJsonValue deleted = o.value(QLatin1StringView("isDeleted"));
    if (deleted.toBool() || numberIn(deleted).value_or(0) != 0)
        return QuakeStatus::Deleted;
    const QString type = o.value(QLatin1StringView("eqType")).toString().trimmed();
    if (type == QLatin1StringView("AU"))
        return QuakeStatus::Automatic; // 自动测定
    if (type == QLatin1StringView("CC") || type == QLatin1StringView("CD"))
        return QuakeStatus::Reviewed; // 正式测定
    return QuakeStatus::Unstated;
}

} // namespace

ReadResult readCencCatalogue(const QByteArray& body) {
    ReadResult result;
    const auto parsed = parseFeedJson(body, result.error);
    if (!parsed)
        return result;
    const QJsonDocument& document = *parsed;
    if (!document.isObject()) {
        result.error = QStringLiteral("not CENC's catalogue answer (no envelope)");
        return result;
    }
    const QJsonObject envelope = document.object();
    // The service says a request failed with a code of its own and a message, often with a 200.
    const std::optional<double> code = numberIn(envelope.value(QLatin1StringView("code")));
    if (envelope.contains(QLatin1StringView("code")) && code.value_or(-1) != 0) {
        const QString message = envelope.value(QLatin1StringView("message")).toString().trimmed();
        result.error = QStringLiteral("CENC answered code %1: %2")
                           .arg(envelope.value(QLatin1StringView("code")).toVariant().toString(),
                                message.isEmpty() ? QStringLiteral("(no message)") : message);
        return result;
    }
    // No list is not an empty list: it is never read as "no quakes".
    const QJsonValue data = envelope.value(QLatin1StringView("data"));
    if (!data.isArray()) {
        result.error = QStringLiteral("CENC's answer has no list of events (data)");
        return result;
    }
    const QJsonArray list = data.toArray();
    result.events.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject o = list.at(i).toObject();
        QuakeEvent e;
        e.source = Source::Cenc;
        e.id = idOf(o);
        const auto skip = [&](const QString& reason) {
            ++result.skipped;
            result.skippedRecords.append({int(i), e.id, reason});
        };
        if (e.id.isEmpty()) {
            skip(QStringLiteral("no id"));
            continue;
        }
        const auto time = parseBeijingText(o.value(QLatin1StringView("oriTime")).toString());
        if (!time) {
            skip(QStringLiteral("no readable oriTime"));
            continue;
        }
        const auto lat = numberIn(o.value(QLatin1StringView("epiLat")));
        const auto lon = numberIn(o.value(QLatin1StringView("epiLon")));
        if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) {
            skip(QStringLiteral("no epicentre"));
            continue;
        }
        e.ids = {e.id};
        e.time = *time;
        e.latitude = *lat;
        e.longitude = *lon;
        e.depthKm = numberIn(o.value(QLatin1StringView("focDepth"))).value_or(0);
        if (const auto magnitude = numberIn(o.value(QLatin1StringView("magnitude"))))
            e.magnitude = *magnitude;
        e.magnitudeType = o.value(QLatin1StringView("magType")).toString().trimmed();
        if (e.magnitudeType.isEmpty())
            e.magnitudeType = QStringLiteral("M");
        e.place = o.value(QLatin1StringView("locName")).toString().trimmed();
        e.status = statusOf(o);
        result.events.append(std::move(e));
    }
    return result;
}

} // namespace velmora
