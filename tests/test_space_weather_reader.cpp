// The space-weather series as the charts show them: real SWPC answers, F10.7's daily Noon reading and the
// Geospace Dst's minutes as hourly means up to now.
#include "feeds/SpaceWeatherReader.h"

#include <QFile>
#include <QTest>

using namespace velmora;

// Registers SpaceWeatherSeries with Qt's meta-type system, so it can be a QTest data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(velmora::SpaceWeatherSeries)

namespace {

// A "now" later than every row in the saved files, so none of their rows is left out as a
// forecast. Any skipped row in readsTheRealAnswers therefore comes from the reader's choice of
// row, such as F10.7's non-Noon readings.
const QDateTime afterEveryFile(QDate(2026, 12, 17), QTime(0, 0), Qt::UTC);

QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// A missing file gives an empty body, which readsTheRealAnswers rejects at once instead of reading
// it as an empty series.
QByteArray realFile(const char* name) {
    QFile file(QStringLiteral(VELMORA_REAL_FEEDS "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the points as "time=value" joined by ';', so one comparison checks order, times and
// values together; a value of -214.0 is written as "-214".
QString written(const QList<SpaceWeatherPoint>& points) {
    QStringList parts;
    for (const SpaceWeatherPoint& p : points)
        parts << p.time.toString(Qt::ISODate) + u'=' + QString::number(p.value);
    return parts.join(u';');
}

// Minutes of Dst from 10:00 to 12:59 UTC: -10 and -20 by turns in the first hour, -30 in the second, -40 in
// the third up to 12:30 and -400 after it, as a forecast that must not be charted.
QByteArray geospaceMinutes() {
    // chopped(1) drops the ISO 'Z', so each time_tag carries no zone. The expected hours like
    // 10:00:00Z show the reader takes such times as UTC.
    QByteArray body = "[";
    const QDateTime start = utc("2026-10-15T10:00:00Z");
    for (int m = 0; m < 180; ++m) {
        // Minute m = 0 gives -10 and m = 1 gives -20, so the first hour's mean is -15. Minutes 120
        // to 150 (12:00 to 12:30) are 31 readings of -40, and minutes 151 to 179 are 29 readings
        // of -400.
        const int dst = m < 60 ? (m % 2 ? -20 : -10) : m < 120 ? -30 : m <= 150 ? -40 : -400;
        // No comma goes before the first element, and one goes before every element after it.
        body += (m ? "," : "") + QByteArray("{\"time_tag\":\"")
                + start.addSecs(60 * m).toString(Qt::ISODate).chopped(1).toLatin1() + "\",\"dst\":"
                + QByteArray::number(dst) + "}";
    }
    return body + "]";
}

// A null frequency or schedule leaves that key out entirely, as rows of the older shape do. The
// frequency is written as a JSON number and the schedule as a string.
QByteArray fluxRow(const char* time, const char* frequency, const char* schedule, int flux) {
    QByteArray row = "{\"time_tag\":\"" + QByteArray(time) + "\",\"flux\":" + QByteArray::number(flux);
    if (frequency)
        row += ",\"frequency\":" + QByteArray(frequency);
    if (schedule)
        row += ",\"reporting_schedule\":\"" + QByteArray(schedule) + '"';
    return row + "}";
}

} // namespace

class TestSpaceWeatherReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheRealAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<SpaceWeatherSeries>("series");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("at"); // a point to look at, and its value
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("skipped");
        // 124 rows: 42 Morning, 41 Noon, 41 Afternoon. On 2026-07-30 the morning reading was 211.
        QTest::newRow("F10.7, noon readings only")
            << realFile("swpc/f107_cm_flux_2026-08-09.json") << SpaceWeatherSeries::F107Flux << 41
            << utc("2026-07-30T20:00:00Z") << 152.0 << 83;
        // A daily series with nothing to choose between, so no row is skipped.
        QTest::newRow("observed sunspot number, daily")
            << realFile("swpc/swpc_observed_ssn_2024-02-04.json") << SpaceWeatherSeries::SunspotNumber << 8895
            << utc("2024-02-04T00:00:00Z") << 123.0 << 0;
        // Hourly values: their hourly means are themselves.
        QTest::newRow("Kyoto Dst, hourly, observed")
            << realFile("swpc/products_kyoto-dst_2026-10-15.json") << SpaceWeatherSeries::Dst << 168
            << utc("2026-10-08T18:00:00Z") << -17.0 << 0;
    }
    // The file's rows need not be in time order, but the result must be, whatever the file holds.
    void readsTheRealAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(SpaceWeatherSeries, series);
        QFETCH(int, count);
        QFETCH(QDateTime, at);
        QFETCH(double, value);
        QFETCH(int, skipped);
        QVERIFY(!body.isEmpty());
        const SpaceWeatherResult result = readSpaceWeather(body, series, afterEveryFile);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.points.size(), count);
        QCOMPARE(result.skippedRows.size(), skipped);
        const auto point = std::find_if(result.points.begin(), result.points.end(),
                                        [&](const SpaceWeatherPoint& p) { return p.time == at; });
        QVERIFY(point != result.points.end());
        QCOMPARE(point->value, value);
        QVERIFY(std::is_sorted(result.points.begin(), result.points.end(),
                               [](const auto& a, const auto& b) { return a.time < b.time; }));
    }

    void dstMinutesBecomeHourlyMeansUpToNow_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        // With now at 12:30, the minute equal to now is kept, so the third hour averages the 31
        // minutes of -40. Later minutes are skipped as forecasts.
        QTest::newRow("now inside the third hour: its forecast minutes left out")
            << utc("2026-10-15T12:30:00Z")
            << QStringLiteral("2026-10-15T10:00:00Z=-15;2026-10-15T11:00:00Z=-30;2026-10-15T12:00:00Z=-40");
        // Every minute of the third hour is after now, so no 12:00 mean is written at all, not
        // even an empty one.
        QTest::newRow("now at the end of the second hour")
            << utc("2026-10-15T11:59:59Z") << QStringLiteral("2026-10-15T10:00:00Z=-15;2026-10-15T11:00:00Z=-30");
        // All 180 minutes count here: (31 × -40 + 29 × -400) / 60 = -12840 / 60 = -214.
        QTest::newRow("now after every minute") << utc("2026-10-16T00:00:00Z")
                                                << QStringLiteral("2026-10-15T10:00:00Z=-15;2026-10-15T11:00:00Z=-30;"
                                                                  "2026-10-15T12:00:00Z=%1")
                                                       .arg((31 * -40 + 29 * -400) / 60.0);
    }
    void dstMinutesBecomeHourlyMeansUpToNow() {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        const SpaceWeatherResult result = readSpaceWeather(geospaceMinutes(), SpaceWeatherSeries::Dst, now);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(written(result.points), expected);
        for (const SkippedRow& row : result.skippedRows)
            QCOMPARE(row.reason, QStringLiteral("after now (forecast)"));
    }

    void theDailyFluxIsTheNoonReadingAt2800_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("charted");
        QTest::newRow("noon at 2800") << fluxRow("2026-07-30T20:00:00", "2800", "Noon", 152) << true;
        QTest::newRow("morning") << fluxRow("2026-07-30T17:00:00", "2800", "Morning", 211) << false;
        QTest::newRow("afternoon") << fluxRow("2026-07-30T22:00:00", "2800", "Afternoon", 148) << false;
        QTest::newRow("noon at another frequency") << fluxRow("2026-07-30T20:00:00", "2695", "Noon", 140) << false;
        // A missing schedule counts as Noon, and a missing frequency as 2800, but a different
        // frequency is still refused.
        QTest::newRow("no schedule, 2800 (older shape)")
            << fluxRow("2026-07-30T20:00:00", "2800", nullptr, 152) << true;
        QTest::newRow("no schedule, no frequency") << fluxRow("2026-07-30T20:00:00", nullptr, nullptr, 152) << true;
        QTest::newRow("no schedule, another frequency")
            << fluxRow("2026-07-30T20:00:00", "2695", nullptr, 140) << false;
    }
    // A Noon row at 2800 for the previous day always comes first. The result therefore has 1 point
    // when the tested row is dropped and 2 when it is kept. A dropped row's index is 1, its
    // zero-based place in the array.
    void theDailyFluxIsTheNoonReadingAt2800() {
        QFETCH(QByteArray, row);
        QFETCH(bool, charted);
        const QByteArray noon = fluxRow("2026-07-29T20:00:00", "2800", "Noon", 150);
        const SpaceWeatherResult result =
            readSpaceWeather('[' + noon + ',' + row + ']', SpaceWeatherSeries::F107Flux, afterEveryFile);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.points.size(), charted ? 2 : 1);
        QCOMPARE(result.skippedRows.size(), charted ? 0 : 1);
        if (!charted)
            QCOMPARE(result.skippedRows.first().index, 1);
    }
};

// The reader needs no windowing system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestSpaceWeatherReader)
#include "test_space_weather_reader.moc"
