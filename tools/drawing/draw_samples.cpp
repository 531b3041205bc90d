// Writes sample pictures and the quick-report page of the drawing library into a folder, for a look by eye:
// the three station maps, the three space-weather charts and the page, from made-up events and series; with
// REAL_FEEDS_FOLDER also the three charts from the services' real answers (real_*.png), read as the program
// reads them.
// Usage: velmora_draw_samples OUTPUT_FOLDER [DATA_FOLDER [REAL_FEEDS_FOLDER]]
#include "drawing/QuakeMap.h"
#include "drawing/QuickReportPage.h"
#include "drawing/SpaceWeatherCharts.h"
#include "drawing/WorldOutlines.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

using namespace velmora;

namespace {

// Places along the belts where quakes are frequent: latitude, longitude.
const double belts[][2] = {
    {38, 142},  {35, 140},   {43, 146},  {52, 158},  {51, -178}, {60, -150}, {61, -147}, {40, -125}, {36, -118},
    {19, -155}, {17, -100},  {14, -91},  {12, -87},  {4, -78},   {-4, -80},  {-15, -75}, {-23, -68}, {-33, -72},
    {-38, -73}, {-56, -27},  {-18, -178}, {-21, -175}, {-15, 167}, {-6, 151}, {-5, 145},  {-7, 129},  {-8, 115},
    {-2, 100},  {2, 127},    {13, 125},  {24, 122},  {31, 104},  {28, 87},   {36, 71},   {38, 58},   {35, 48},
    {38, 38},   {39, 22},    {42, 13},   {37, -4},   {64, -18},  {-30, 55},  {10, -40},  {-40, -15}, {0, -20},
    {24, 102},  {40, 78},    {34, 96},   {23, 121},  {37, 28},
};

// The generator has a fixed seed, so each run draws the same events and the pictures can be
// compared from one run to the next.
QList<QuakeEvent> sampleEvents(const QDateTime& now, int count) {
    QRandomGenerator random(20110320);
    QList<QuakeEvent> events;
    const Source sources[] = {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon};
    for (int i = 0; i < count; ++i) {
        const auto& belt = belts[random.bounded(int(std::size(belts)))];
        QuakeEvent e;
        // Events with i % 4 == 3 take any of the four sources. The rest alternate by parity: even
        // i gets Usgs and odd i gets Emsc.
        e.source = sources[i % 4 == 3 ? random.bounded(4) : i % 2];
        e.id = QStringLiteral("sample%1").arg(i);
        e.ids = {e.id};
        // Most quakes are recent and small.
        const double u = random.generateDouble();
        // Cubing u crowds the times toward now: u = 0.5 gives 0.125 × 30 days, about 3.75 days
        // back. No event is more than 30 days old.
        e.time = now.addSecs(-qint64(u * u * u * 30 * 86400));
        // Spreads each event up to 4 degrees either way around its belt point. The clamp keeps the
        // latitude within ±89.
        e.latitude = std::clamp(belt[0] + (random.generateDouble() - 0.5) * 8, -89.0, 89.0);
        e.longitude = belt[1] + (random.generateDouble() - 0.5) * 8;
        // The cube makes small magnitudes common: a draw of 0.5 gives 2 + 5.5 × 0.125 ≈ 2.69. The
        // range runs from 2 to 7.5.
        e.magnitude = 2 + 5.5 * std::pow(random.generateDouble(), 3);
        // Indices 0, 97, … 1940 have no magnitude, which is 21 of the 2000 events.
        if (i % 97 == 0)
            e.magnitude = std::numeric_limits<double>::quiet_NaN();
        e.place = QStringLiteral("样例地点%1").arg(i);
        events << e;
    }
    return events;
}

// Empty bytes count as a failure, so a drawing that returns nothing is reported instead of leaving
// an empty file. A short write also fails.
bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Each chart as the program draws it: up to the newest point of its series.
bool drawRealCharts(const QDir& real, const QDir& out) {
    const struct {
        SpaceWeatherSeries series;
        const char* answer;
        const char* chart;
    } charts[] = {
        {SpaceWeatherSeries::Dst, "swpc/products_kyoto-dst_2026-10-15.json", "real_DiCi.png"},
        {SpaceWeatherSeries::SunspotNumber, "swpc/swpc_observed_ssn_2024-02-04.json", "real_HeiZi.png"},
        {SpaceWeatherSeries::F107Flux, "swpc/f107_cm_flux_2026-08-09.json", "real_FuShe.png"},
    };
    for (const auto& c : charts) {
        QFile file(real.filePath(QString::fromLatin1(c.answer)));
        // The chart is drawn up to the time of its newest point, not up to now, so a saved answer
        // of any age still fills its chart.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const SpaceWeatherResult read = file.open(QIODevice::ReadOnly) ? readSpaceWeather(file.readAll(), c.series, now)
                                                                       : SpaceWeatherResult{{}, file.errorString(), {}};
        // A file that cannot be opened gives a result holding the file's error text. An answer
        // that reads but has no points also fails, before last() is taken.
        if (!read.ok() || read.points.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", c.answer, qPrintable(read.error));
            return false;
        }
        if (!write(out.filePath(QString::fromLatin1(c.chart)),
                   drawSpaceWeatherChart(c.series, read.points, read.points.last().time)))
            return false;
    }
    return true;
}

} // namespace

// Exits with 2 on a wrong argument count, 1 if any picture or page cannot be written, and 0
// otherwise.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_draw_samples OUTPUT_FOLDER [DATA_FOLDER [REAL_FEEDS_FOLDER]]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The result of mkpath is not checked; an unusable folder shows up as the first write's error.
    QDir().mkpath(out.path());
    if (argc > 2)
        useWorldOutlinesFile(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("world_outlines.json")));
    // A fixed now keeps the pictures the same whatever day the tool runs.
    const QDateTime now(QDate(2026, 3, 20), QTime(6, 30), Qt::UTC);
    const QList<QuakeEvent> events = sampleEvents(now, 2000);
    // The && chain stops at the first failed write, and the pictures after it are not made. The
    // last map has no events.
    bool ok = write(out.filePath(QStringLiteral("temp.gif")), drawQuakeMap(MapManner::Iris, events, now))
              && write(out.filePath(QStringLiteral("temp_Usa.gif")), drawQuakeMap(MapManner::Usgs, events, now))
              && write(out.filePath(QStringLiteral("temp_Europe.jpg")), drawQuakeMap(MapManner::Emsc, events, now))
              && write(out.filePath(QStringLiteral("no_quakes_Usa.gif")), drawQuakeMap(MapManner::Usgs, {}, now));

    // 168 hourly points, the last one an hour before now. Between h 91 and 129 a storm is
    // subtracted, about 182 at h 91 and falling by a factor of e every 12 hours.
    QList<SpaceWeatherPoint> dst, ssn, flux;
    for (int h = 0; h < 7 * 24; ++h)
        dst << SpaceWeatherPoint{now.addSecs(-3600 * (7 * 24 - h)),
                                 -15 + 10 * std::sin(h / 7.0) - (h > 90 && h < 130 ? 120 * std::exp(-(h - 96) / 12.0) : 0)};
    // 372 months from January 1995, with a 132-month cycle and the values clamped at 0.
    for (int m = 0; m < 31 * 12; ++m)
        ssn << SpaceWeatherPoint{QDateTime(QDate(1995, 1, 1).addMonths(m), QTime(0, 0), Qt::UTC),
                                 std::max(0.0, 90 - 85 * std::cos((m + 20) * 2 * M_PI / 132) + 25 * std::sin(m * 1.7))};
    // 120 daily points ending a day before now: a 27-day wave plus a weekly step of 0 to 18.
    for (int d = 0; d < 120; ++d)
        flux << SpaceWeatherPoint{now.addDays(d - 120), 150 + 40 * std::sin(d * 2 * M_PI / 27) + (d % 7) * 3};
    ok = ok && write(out.filePath(QStringLiteral("DiCi.png")), drawSpaceWeatherChart(SpaceWeatherSeries::Dst, dst, now))
         && write(out.filePath(QStringLiteral("HeiZi.png")),
                  drawSpaceWeatherChart(SpaceWeatherSeries::SunspotNumber, ssn, now))
         && write(out.filePath(QStringLiteral("FuShe.png")), drawSpaceWeatherChart(SpaceWeatherSeries::F107Flux, flux, now));

    // 24 rows that reuse the first sample events' positions and magnitudes. They take CENC as
    // source, times 21000 s (about 5.8 hours) apart and the eight places in turn.
    QList<QuickReportQuake> reports;
    const char16_t* places[] = {u"四川宜宾市珙县", u"新疆喀什地区伽师县", u"台湾花莲县海域", u"日本本州东海岸近海",
                                u"云南大理州漾濞县", u"印尼爪哇岛南部海域", u"西藏日喀则市定日县", u"智利中部沿岸近海"};
    for (int i = 0; i < 24; ++i) {
        QuakeEvent e = events[i];
        e.source = Source::Cenc;
        // For i = 13, "%1" takes 13 % 10 = 3 and "%2" takes 13 padded to six digits, giving
        // "CC20260323000013".
        e.id = QStringLiteral("CC2026032%1%2").arg(i % 10).arg(i, 6, 10, QLatin1Char('0'));
        e.time = now.addSecs(-i * 21000);
        e.place = QString::fromUtf16(places[i % 8]);
        QuickReportQuake q{e, {}};
        QuakeEvent other;
        other.source = i % 3 == 0 ? Source::Usgs : Source::Emsc;
        other.id = i % 3 == 0 ? QStringLiteral("us7000m%1").arg(i) : QStringLiteral("20260320_00001%1").arg(i);
        // i % 3 chooses the case: 0 adds a USGS match, 1 adds an EMSC match and 2 adds none.
        if (i % 3 != 2)
            q.sameQuake << other;
        reports << q;
    }
    ok = ok && write(out.filePath(QStringLiteral("temp.htm")), buildQuickReportPage(reports, now));
    // The real charts are drawn only when a third folder is given. Because of ok &&, they are
    // skipped if an earlier write failed.
    if (argc > 3)
        ok = ok && drawRealCharts(QDir(QString::fromLocal8Bit(argv[3])), out);
    return ok ? 0 : 1;
}
