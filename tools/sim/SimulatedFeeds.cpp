/*
 * Keeps a rolling list of numbered made-up quakes and renders it as each service's answer: USGS
 * GeoJSON, EMSC JSON and socket messages, CENC's list and catalogue records, GEOFON's pipe text,
 * and the Dst, sunspot and F10.7 series. The constructor adds quake 1, and each advance(version,
 * now) adds quake number version, may revise the one before and may mark an older one deleted.
 * Every quake's place, depth and magnitude follow from its number alone, and each service shows
 * them with its own fixed shifts in position, time and magnitude. The space-weather answers depend
 * only on lastChange, the time of the last add; sunspotJson keeps its answer for the day in two
 * members that const calls update.
 */
#include "SimulatedFeeds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::sim {

namespace {

// The length of one degree of arc on that sphere: 2π × 6371 / 360 ≈ 111.195 km.
constexpr double kmPerDegree = 111.195; // on a sphere of radius 6371 km, as the catalogue measures

// latitudeStep sets the direction of the rows: Tonga's −3 steps its rows south, the others step
// north.
struct Region {
    double latitude, longitude, latitudeStep; // a grid of 4 × 3 spots, 3 degrees apart
    const char* name;
    const char* nameZh;
};
// add picks the region by number % 5: quake 7 goes to index 2, Honshu, and quake 13 to index 3,
// the China grid.
const Region regions[5] = {
    {-15, -176, -3, "Tonga Islands", "汤加群岛"},
    {36, 20, 3, "Southern Greece", "希腊南部"},
    {30, 131, 3, "Near east coast of Honshu, Japan", "日本本州东岸近海"},
    {27, 97, 3, "Sichuan-Yunnan-Qinghai border region, China", ""},
    {-33, -72, 3, "Central Chile", "智利中部"},
};
// CENC's names for the China grid, row by row (south to north), west to east.
const char* chinaPlaces[12] = {"西藏昌都市察隅县", "云南迪庆州德钦县",   "四川凉山州木里县", "西藏昌都市八宿县",
                               "四川甘孜州巴塘县", "四川甘孜州康定市",   "青海玉树州杂多县", "青海玉树州称多县",
                               "四川阿坝州阿坝县", "青海海西州格尔木市", "青海海南州兴海县", "甘肃甘南州玛曲县"};

// std::round rounds halves away from zero: rounded(2.65, 1) scales to 26.5, rounds to 27 and gives
// 2.7.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Converts to UTC first. With a zone, 06:30:00 ends in ".0Z"; without one it ends in ".00" and has
// no zone mark.
QString isoText(const QDateTime& time, bool zone) {
    return time.toUTC().toString(zone ? QStringLiteral("yyyy-MM-dd'T'hh:mm:ss'.0Z'")
                                      : QStringLiteral("yyyy-MM-dd'T'hh:mm:ss'.00'"));
}

// Invalid times are skipped, so a quake that was never revised or deleted reports its reported
// time. If every time is invalid, the result is invalid.
QDateTime latest(std::initializer_list<QDateTime> times) {
    QDateTime newest;
    for (const QDateTime& t : times)
        if (t.isValid() && (!newest.isValid() || t > newest))
            newest = t;
    return newest;
}

QByteArray compact(const QJsonArray& list) {
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

// Quake 1 is there from the start, so every feed has one entry before the first advance.
SimulatedFeeds::SimulatedFeeds(const QDateTime& now) {
    add(1, now);
}

// Zero-padded to six digits: 42 gives "ussim000042".
QString SimulatedFeeds::usgsId(int number) {
    return QStringLiteral("ussim%1").arg(number, 6, 10, QLatin1Char('0'));
}

// Joins the quake's UTC date with its number padded to seven digits, as in "yyyyMMdd_0000042". The
// same quake keeps its id unless its time moves to another day.
QString SimulatedFeeds::emscId(const Quake& quake) {
    return quake.time.toUTC().toString(QStringLiteral("yyyyMMdd_")) +
           QStringLiteral("%1").arg(quake.number, 7, 10, QLatin1Char('0'));
}

// Not padded: 42 gives "CC.SIM.42".
QString SimulatedFeeds::cencId(int number) {
    return QStringLiteral("CC.SIM.%1").arg(number);
}

// Padded to five digits: 42 gives "gfzsim00042".
QString SimulatedFeeds::geofonId(int number) {
    return QStringLiteral("gfzsim%1").arg(number, 5, 10, QLatin1Char('0'));
}

// Quake 7 traced: region 2 (30, 131, step 3) and spot (7 / 5) % 12 = 1. The latitude is 30 + 3 × 0
// + 0.05 × 0 = 30 and the longitude 131 + 3 × 1 = 134. The depth is 10 + 91 % 60 = 41 km and the
// magnitude 2.6 + (49 % 40) / 10 = 3.5. Magnitudes stay within 2.6 to 6.5.
void SimulatedFeeds::add(int number, const QDateTime& now) {
    const Region& region = regions[number % 5];
    const int spot = (number / 5) % 12;
    Quake q;
    q.number = number;
    // Reported a minute after it happened, as the fastest feeds are.
    q.time = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() - 60, Qt::UTC);
    q.reported = now.toUTC();
    q.latitude = region.latitude + region.latitudeStep * (spot / 3) + 0.05 * (number % 7);
    q.longitude = region.longitude + 3.0 * (spot % 3);
    q.depthKm = 10 + (number * 13) % 60;
    q.magnitude = 2.6 + ((number * 7) % 40) / 10.0;
    quakes.push_back(q);
    // The oldest quakes are dropped past keptQuakes, and after that quake() no longer finds their
    // numbers.
    while (quakes.size() > keptQuakes)
        quakes.pop_front();
    // lastChange, not the wall clock, anchors the USGS window and all three space-weather series.
    lastChange = now.toUTC();
}

// With version 6, quake 6 is added. Because 6 % 3 == 0, quake 5 gains 0.3 in magnitude and a
// revised time, unless it is already deleted. Quake 4 is marked deleted if usgsOnly() holds and
// blast() does not. change.revised is set only when a revision happens.
SimulatedFeeds::Change SimulatedFeeds::advance(int version, const QDateTime& now) {
    Change change;
    add(version, now);
    change.added = version;
    for (Quake& q : quakes) {
        if (version % 3 == 0 && q.number == version - 1 && !q.deleted.isValid()) {
            q.magnitude = rounded(q.magnitude + 0.3, 1);
            q.revised = now.toUTC();
            change.revised = q.number;
        }
        if (q.number == version - 2 && q.usgsOnly() && !q.blast())
            q.deleted = now.toUTC();
    }
    return change;
}

// A linear search. It returns null for a number that was never added or has been dropped.
const SimulatedFeeds::Quake* SimulatedFeeds::quake(int number) const {
    for (const Quake& q : quakes)
        if (q.number == number)
            return &q;
    return nullptr;
}

// The window of days counts back from lastChange. Deleted quakes stay in the list with status
// "deleted", and that status outranks "reviewed", which outranks "automatic".
QByteArray SimulatedFeeds::usgsGeoJson(double minMagnitude, int days) const {
    QJsonArray features;
    const QDateTime since = lastChange.addDays(-days);
    for (auto it = quakes.rbegin(); it != quakes.rend(); ++it) { // newest first
        const Quake& q = *it;
        if (q.magnitude < minMagnitude || q.time < since)
            continue;
        const QString id = usgsId(q.number);
        const double mag = rounded(q.magnitude, 1);
        const QString status = q.deleted.isValid()   ? QStringLiteral("deleted")
                               : q.revised.isValid() ? QStringLiteral("reviewed")
                                                     : QStringLiteral("automatic");
        QJsonObject properties{
            {QStringLiteral("mag"), mag},
            {QStringLiteral("place"), QString::fromUtf8(regions[q.region()].name)},
            {QStringLiteral("time"), q.time.toMSecsSinceEpoch()},
            {QStringLiteral("updated"), latest({q.reported, q.revised, q.deleted}).toMSecsSinceEpoch()},
            {QStringLiteral("tz"), QJsonValue::Null},
            {QStringLiteral("status"), status},
            {QStringLiteral("tsunami"), q.tsunami() ? 1 : 0},
            {QStringLiteral("net"), QStringLiteral("us")},
            {QStringLiteral("code"), id.mid(2)},
            {QStringLiteral("ids"), u',' + id + u','},
            {QStringLiteral("sources"), QStringLiteral(",us,")},
            {QStringLiteral("magType"), mag >= 4.5 ? QStringLiteral("mb") : QStringLiteral("ml")},
            {QStringLiteral("type"), q.blast() ? QStringLiteral("quarry blast") : QStringLiteral("earthquake")},
            {QStringLiteral("title"),
             QStringLiteral("M %1 - %2").arg(mag, 0, 'f', 1).arg(QString::fromUtf8(regions[q.region()].name))},
        };
        QJsonObject geometry{
            {QStringLiteral("type"), QStringLiteral("Point")},
            {QStringLiteral("coordinates"), QJsonArray{rounded(q.longitude, 4), rounded(q.latitude, 4), q.depthKm}}};
        features.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("Feature")},
                                    {QStringLiteral("properties"), properties},
                                    {QStringLiteral("geometry"), geometry},
                                    {QStringLiteral("id"), id}});
    }
    // count matches the features left after the magnitude and time filters.
    const QJsonObject metadata{{QStringLiteral("generated"), lastChange.toMSecsSinceEpoch()},
                               {QStringLiteral("title"), QStringLiteral("USGS earthquakes (velmora_sim)")},
                               {QStringLiteral("status"), 200},
                               {QStringLiteral("api"), QStringLiteral("1.10.3")},
                               {QStringLiteral("count"), features.size()}};
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                                     {QStringLiteral("metadata"), metadata},
                                     {QStringLiteral("features"), features}})
        .toJson(QJsonDocument::Compact);
}

// Shifts the USGS values by fixed amounts: emscKmNorth km north at 111.195 km a degree, 2 km
// deeper, emscSecondsLater later and 0.1 higher, so magnitude 3.5 becomes 3.6. lastupdate ignores
// deletion. source_id adds a million to the number, so quake 7 gives "1000007".
QByteArray SimulatedFeeds::emscFeature(const Quake& q) const {
    const double latitude = rounded(q.latitude + emscKmNorth / kmPerDegree, 4);
    const double longitude = rounded(q.longitude, 4);
    const double depth = q.depthKm + 2;
    const QDateTime time = q.time.addSecs(emscSecondsLater);
    const QJsonObject properties{
        {QStringLiteral("source_id"), QString::number(1'000'000 + q.number)},
        {QStringLiteral("source_catalog"), QStringLiteral("EMSC-RTS")},
        {QStringLiteral("lastupdate"), isoText(latest({q.reported, q.revised}), true)},
        {QStringLiteral("time"), isoText(time, true)},
        {QStringLiteral("flynn_region"), QString::fromUtf8(regions[q.region()].name).toUpper()},
        {QStringLiteral("lat"), latitude},
        {QStringLiteral("lon"), longitude},
        {QStringLiteral("depth"), depth},
        {QStringLiteral("evtype"), QStringLiteral("ke")},
        {QStringLiteral("auth"), QStringLiteral("EMSC")},
        {QStringLiteral("mag"), rounded(q.magnitude + 0.1, 1)},
        {QStringLiteral("magtype"), q.magnitude >= 4.5 ? QStringLiteral("mb") : QStringLiteral("ml")},
        {QStringLiteral("unid"), emscId(q)},
    };
    // The geometry's third coordinate is a height: the negative depth.
    const QJsonObject geometry{{QStringLiteral("type"), QStringLiteral("Point")},
                               {QStringLiteral("coordinates"), QJsonArray{longitude, latitude, -depth}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("geometry"), geometry},
                                     {QStringLiteral("type"), QStringLiteral("Feature")},
                                     {QStringLiteral("id"), emscId(q)},
                                     {QStringLiteral("properties"), properties}})
        .toJson(QJsonDocument::Compact);
}

QByteArray SimulatedFeeds::emscJson() const {
    QJsonArray features;
    // Quakes for which usgsOnly() holds are left out. Each feature is parsed back from
    // emscFeature's bytes, so the list and the socket messages share one rendering.
    for (auto it = quakes.rbegin(); it != quakes.rend(); ++it)
        if (!it->usgsOnly())
            features.append(QJsonDocument::fromJson(emscFeature(*it)).object());
    return QJsonDocument(
               QJsonObject{{QStringLiteral("type"), QStringLiteral("FeatureCollection")},
                           {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("count"), features.size()}}},
                           {QStringLiteral("features"), features}})
        .toJson(QJsonDocument::Compact);
}

// Returns an empty array for a number not in the list or for a quake that only USGS reports.
// Otherwise it wraps emscFeature's bytes unchanged under "data".
QByteArray SimulatedFeeds::emscSocketMessage(int number, bool created) const {
    const Quake* q = quake(number);
    if (!q || q->usgsOnly())
        return {};
    return "{\"action\":\"" + QByteArray(created ? "create" : "update") + "\",\"data\":" + emscFeature(*q) + '}';
}

// Only quakes for which byCenc() holds, newest first.
QByteArray SimulatedFeeds::cencJson() const {
    QJsonArray list;
    for (auto it = quakes.rbegin(); it != quakes.rend(); ++it) {
        const Quake& q = *it;
        if (!q.byCenc())
            continue;
        // Beijing time, without a zone, as CENC writes it.
        const QDateTime beijing = q.time.addSecs(10 + 8 * 3600);
        // Recomputes the spot as add does; chinaPlaces is laid out in the same 3-wide rows, so the
        // spot indexes it directly.
        const int spot = (q.number / 5) % 12;
        const QString place =
            q.inChina() ? QString::fromUtf8(chinaPlaces[spot]) : QString::fromUtf8(regions[q.region()].nameZh);
        list.append(QJsonObject{{QStringLiteral("id"), cencId(q.number)},
                                {QStringLiteral("time"), beijing.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                                {QStringLiteral("latitude"), rounded(q.latitude - 10 / kmPerDegree, 2)},
                                {QStringLiteral("longitude"), rounded(q.longitude, 2)},
                                {QStringLiteral("depth"), q.depthKm},
                                {QStringLiteral("magnitude"), rounded(q.magnitude, 1)},
                                {QStringLiteral("location"), place}});
    }
    return compact(list);
}

// Each record keeps its UTC time beside the JSON, so cencCatalogueAnswer can filter without
// reading the JSON. The numeric "id" is the Beijing time's digits read as a number, and uniEventId
// is the type followed by the milliseconds since the epoch.
QList<SimulatedFeeds::CencRecord> SimulatedFeeds::cencCatalogueRecords() const {
    QList<CencRecord> records;
    for (auto it = quakes.rbegin(); it != quakes.rend(); ++it) {
        const Quake& q = *it;
        if (!q.byCenc())
            continue;
        // The same report as data.json's, in the API's words. Quakes abroad stay automatic (AU), those in
        // China are formal (CC): each keeps its id.
        const QDateTime time = q.time.addSecs(10);
        const QDateTime beijing = time.addSecs(8 * 3600);
        const QString type = q.inChina() ? QStringLiteral("CC") : QStringLiteral("AU");
        const int spot = (q.number / 5) % 12;
        const QString place =
            q.inChina() ? QString::fromUtf8(chinaPlaces[spot]) : QString::fromUtf8(regions[q.region()].nameZh);
        records.append({time, QJsonObject{{QStringLiteral("id"), beijing.toString(QStringLiteral("yyyyMMddhhmmss")).toDouble()},
                                          {QStringLiteral("uniEventId"), type + QString::number(time.toMSecsSinceEpoch())},
                                          {QStringLiteral("oriTime"), beijing.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                                          {QStringLiteral("oriTimeStr"), QJsonValue()},
                                          {QStringLiteral("locName"), place},
                                          {QStringLiteral("epiLon"), rounded(q.longitude, 2)},
                                          {QStringLiteral("epiLat"), rounded(q.latitude - 10 / kmPerDegree, 2)},
                                          {QStringLiteral("focDepth"), q.depthKm},
                                          {QStringLiteral("magType"), QString()},
                                          {QStringLiteral("magnitude"), rounded(q.magnitude, 1)},
                                          {QStringLiteral("epiIntensity"), 0},
                                          {QStringLiteral("eqType"), type},
                                          {QStringLiteral("isDeleted"), 0},
                                          {QStringLiteral("locationRange"), 2}}});
    }
    return records;
}

// A missing or unreadable startTime or endTime leaves that side of the range open. Both bounds are
// inclusive and compared with each record's UTC time.
QByteArray SimulatedFeeds::cencCatalogueAnswer(const QList<CencRecord>& records, const QByteArray& target) {
    // "startTime=2026-03-24+12:37:50": '+' or %20 for the space, Beijing time.
    const auto timeOf = [&target](const char* name) {
        const QByteArray key = QByteArray(name) + '=';
        const qsizetype query = target.indexOf('?');
        // Without a '?' the query is empty, no part matches and both bounds stay open.
        for (const QByteArray& part : target.mid(query < 0 ? target.size() : query + 1).split('&'))
            if (part.startsWith(key)) {
                // '+' becomes a space before percent-decoding, so an encoded "%2B" still decodes
                // to a plus.
                const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(key.size()).replace('+', ' ')));
                const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // The text is taken as Beijing time and moved back 8 hours: 12:37:50 becomes
                // 04:37:50 UTC.
                if (local.isValid())
                    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-8 * 3600);
            }
        return QDateTime();
    };
    const QDateTime from = timeOf("startTime"), to = timeOf("endTime");
    QJsonArray data;
    for (const CencRecord& r : records)
        if ((!from.isValid() || r.time >= from) && (!to.isValid() || r.time <= to))
            data.append(r.record);
    return QJsonDocument(QJsonObject{{QStringLiteral("message"), QString()},
                                     {QStringLiteral("code"), 0},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// Quakes for which usgsOnly() holds are skipped. The times are 20 seconds later with no zone, and
// the magnitudes are 0.1 lower.
QByteArray SimulatedFeeds::geofonText() const {
    QByteArray text;
    for (auto it = quakes.rbegin(); it != quakes.rend(); ++it) {
        const Quake& q = *it;
        if (q.usgsOnly())
            continue;
        // Shifts 15 km east, with degrees of longitude shrinking by cos(latitude). At latitude 60,
        // cos is 0.5 and the shift is 15 / 55.6 ≈ 0.27 degrees.
        const double east = 15 / (kmPerDegree * std::cos(q.latitude * 3.14159265358979 / 180));
        // The first arg fills %1 and %2, and %1 appears twice, so the event id also fills
        // ContributorID. Each later arg fills the next number from %3 on.
        text += QStringLiteral("%1|%2|%3|%4|%5|GFZ|GEOFON|GFZ|%1|M|%6|GFZ|%7|earthquake\n")
                    .arg(geofonId(q.number), isoText(q.time.addSecs(20), false))
                    .arg(rounded(q.latitude, 4))
                    .arg(rounded(q.longitude + east, 4))
                    .arg(q.depthKm)
                    .arg(rounded(q.magnitude - 0.1, 1), 0, 'f', 1)
                    .arg(QString::fromUtf8(regions[q.region()].name))
                    .toUtf8();
    }
    // An empty list gives an empty answer, without the header line.
    if (text.isEmpty())
        return {};
    return "#EventID|Time|Latitude|Longitude|Depth/km|Author|Catalog|Contributor|ContributorID|MagType|Magnitude|"
           "MagAuthor|EventLocationName|EventType\n" +
           text;
}

// The space-weather series are smooth functions of the time, so that each answer ends now and continues the
// last one.
QByteArray SimulatedFeeds::dstJson() const {
    // 168 hourly values ending with the hour that holds lastChange. The storm term dips to −80 at
    // h % 240 == 120, once every ten days, and is down to about a third 8 hours from its middle.
    // chopped(1) drops the trailing Z of the ISO time.
    QJsonArray list;
    const qint64 lastHour = lastChange.toSecsSinceEpoch() / 3600;
    for (qint64 h = lastHour - 7 * 24 + 1; h <= lastHour; ++h) {
        const double storm = -80 * std::exp(-std::pow(double(h % 240) - 120, 2) / 60);
        const int dst = int(std::round(-10 + 8 * std::sin(h / 7.0) + storm));
        list.append(QJsonObject{{QStringLiteral("time_tag"),
                                 QDateTime::fromSecsSinceEpoch(h * 3600, Qt::UTC).toString(Qt::ISODate).chopped(1)},
                                {QStringLiteral("dst"), dst}});
    }
    return compact(list);
}

// Rebuilt only when the UTC day of lastChange changes, since 9491 daily values are costly to
// rebuild on every call.
QByteArray SimulatedFeeds::sunspotJson() const {
    const qint64 today = lastChange.toSecsSinceEpoch() / 86400;
    if (today == sunspotDay)
        return sunspots;
    QJsonArray list;
    // Daily values of the last 26 years, as the chart's 25 years of monthly means need: an 11-year cycle
    // with the days' ups and downs on it.
    constexpr double cycleDays = 11 * 365.25;
    for (qint64 d = today - 26 * 365; d <= today; ++d) {
        // The cycle term runs from 5 to 145. The two sine terms add up to ±37 around it, and the
        // total is clamped at 0.
        const double cycle = 75 - 70 * std::cos(2 * std::numbers::pi * double(d - 10'200) / cycleDays);
        list.append(QJsonObject{
            {QStringLiteral("Obsdate"),
             QDateTime::fromSecsSinceEpoch(d * 86400, Qt::UTC).toString(Qt::ISODate).chopped(1)},
            {QStringLiteral("swpc_ssn"),
             int(std::max(0.0, std::round(cycle + 25 * std::sin(d / 13.0) + 12 * std::sin(d / 3.7))))}});
    }
    sunspotDay = today;
    sunspots = compact(list);
    return sunspots;
}

// SWPC's three readings a day at 2800 MHz, newest first as SWPC lists them: Morning (17:00 UTC), Noon (20:00,
// the daily value, with its 90-day mean) and Afternoon (22:00), each once its hour has passed. Now and then a
// flare lifts a Morning reading far above the day's Noon one, as on 2026-07-30 (211 against 152).
QByteArray SimulatedFeeds::f107Json() const {
    // Every reading of a day derives from this noon value, and the 90-day mean recomputes it for
    // each day it covers.
    const auto noonFlux = [](qint64 day) {
        return double(std::round(150 + 30 * std::sin(day / 13.0 + 1) + 8 * std::sin(day / 2.9)));
    };
    const struct {
        const char* schedule;
        int hour;
    } readings[] = {{"Afternoon", 22}, {"Noon", 20}, {"Morning", 17}};
    const auto tag = [](qint64 secs) {
        return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString(Qt::ISODate).chopped(1);
    };
    const qint64 now = lastChange.toSecsSinceEpoch();
    const qint64 today = now / 86400;
    QJsonArray list;
    // Covers 90 days, newest first, and within a day lists Afternoon, then Noon, then Morning. A
    // reading whose hour is later than now is skipped, so at 18:00 UTC today only Morning is
    // listed.
    for (qint64 d = today; d > today - 90; --d) {
        for (const auto& reading : readings) {
            const qint64 at = d * 86400 + reading.hour * 3600;
            if (at > now)
                continue;
            const bool noon = reading.hour == 20;
            double flux = noonFlux(d);
            if (!noon)
                flux += d % 11 == 0 && reading.hour == 17 ? 60 : double((d + reading.hour) % 5 - 2);
            double mean = 0;
            // The loop condition limits the mean to the Noon reading. It averages the noon values
            // of that day and the 89 days before it.
            for (qint64 back = d - 89; noon && back <= d; ++back)
                mean += noonFlux(back) / 90;
            list.append(QJsonObject{
                {QStringLiteral("time_tag"), tag(at)},
                {QStringLiteral("frequency"), 2800},
                {QStringLiteral("flux"), flux},
                {QStringLiteral("reporting_schedule"), QString::fromLatin1(reading.schedule)},
                {QStringLiteral("avg_begin_date"), noon ? QJsonValue(tag(at - 89 * 86400)) : QJsonValue()},
                {QStringLiteral("ninety_day_mean"), noon ? QJsonValue(std::round(mean)) : QJsonValue()},
                {QStringLiteral("rec_count"), noon ? QJsonValue(90) : QJsonValue()},
            });
        }
    }
    return compact(list);
}

} // namespace velmora::sim
