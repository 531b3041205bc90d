#include "feeds/SpaceWeatherReader.h"

#include "feeds/FeedJson.h"
#include "feeds/FeedReaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>

namespace velmora {

namespace {

std::optional<double> numberIn(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return value.isString() && ok ? std::optional(v) : std::nullopt;
}

// A row's field by name, whether the answer is a list of objects or a table under a row of column names.
class Rows {
public:
    Rows(QJsonArray list) : list(std::move(list)) {}

    // Takes off the header row of a table; false when a wanted column is missing.
    bool takeHeader(std::initializer_list<QLatin1StringView> required) {
        if (list.isEmpty() || !list.first().isArray())
            return true;
        columns = list.first().toArray();
        list.removeFirst();
        return std::all_of(required.begin(), required.end(),
                           [this](QLatin1StringView key) { return column(key) >= 0; });
    }
    qsizetype size() const { return list.size(); }
    QJsonValue field(qsizetype row, QLatin1StringView key) const {
        const QJsonValue r = list.at(row);
        return r.isArray() ? r.toArray().at(column(key)) : r.toObject().value(key);
    }

private:
    int column(QLatin1StringView key) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].toString() == key)
                return i;
        return -1;
    }
    QJsonArray list;
    QJsonArray columns;
};

// SWPC's daily F10.7 is the Noon reading at 2800 MHz; the Morning and Afternoon ones can differ from it by a
// flare. A row that does not say (older shapes) is taken.
QString whyNotTheDailyFlux(const Rows& rows, qsizetype row) {
    const std::optional<double> frequency = numberIn(rows.field(row, QLatin1StringView("frequency")));
    if (frequency && *frequency != 2800)
        return QStringLiteral("%1 MHz (the daily value is at 2800 MHz)").arg(*frequency);
    const QString schedule = rows.field(row, QLatin1StringView("reporting_schedule")).toString().trimmed();
    if (!schedule.isEmpty() && schedule.compare(QLatin1StringView("Noon"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("%1 reading (the daily value is Noon's)").arg(schedule);
    return {};
}

// Minute values as the means of their hours, dated the hour's start; hourly values stay as they are.
QList<SpaceWeatherPoint> hourlyMeans(const QList<SpaceWeatherPoint>& points) {
    std::map<qint64, std::pair<double, int>> hours; // hour's start: sum, count
    for (const SpaceWeatherPoint& p : points) {
        auto& [sum, count] = hours[p.time.toSecsSinceEpoch() / 3600 * 3600];
        sum += p.value;
        ++count;
    }
    QList<SpaceWeatherPoint> means;
    for (const auto& [start, total] : hours)
        means << SpaceWeatherPoint{QDateTime::fromSecsSinceEpoch(start, Qt::UTC), total.first / total.second};
    return means;
}

} // namespace

SpaceWeatherResult readSpaceWeather(const QByteArray& body, SpaceWeatherSeries series, const QDateTime& now) {
    SpaceWeatherResult result;
    const auto parsed = parseFeedJson(body, result.error);
    if (!parsed)
        return result;
    const QJsonDocument& document = *parsed;
    if (!document.isArray()) {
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
    Rows rows(document.array());
    if (!rows.takeHeader({timeKey, valueKey})) {
        result.error = QStringLiteral("no %1 or %2 column").arg(timeKey, valueKey);
        return result;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString timeText = rows.field(i, timeKey).toString();
        const auto skip = [&](const QString& reason) { result.skippedRows.append({int(i), timeText, reason}); };
        const std::optional<double> value = numberIn(rows.field(i, valueKey));
        const auto when = parseUtcText(timeText);
        if (!when) {
            skip(QStringLiteral("no time"));
            continue;
        }
        if (!value) {
            skip(QStringLiteral("no %1 value").arg(valueKey)); // a gap in the chart, not an error
            continue;
        }
        if (*when > now) {
            skip(QStringLiteral("after now (forecast)"));
            continue;
        }
        if (series == SpaceWeatherSeries::F107Flux) {
            if (const QString why = whyNotTheDailyFlux(rows, i); !why.isEmpty()) {
                skip(why);
                continue;
            }
        }
        result.points.append({*when, *value});
    }
    std::stable_sort(result.points.begin(), result.points.end(),
                     [](const SpaceWeatherPoint& a, const SpaceWeatherPoint& b) { return a.time < b.time; });
    if (series == SpaceWeatherSeries::Dst)
        result.points = hourlyMeans(result.points);
    if (result.points.isEmpty() && rows.size() > 0)
        result.error = QStringLiteral("no %1 values").arg(valueKey);
    return result;
}

} // namespace velmora
