// The drawn station maps, space-weather charts and quick-report page: pure functions from events or series
// and a time to bytes, read back here as a viewer would read them.
#include "base/Gbk.h"
#include "drawing/DrawingFont.h"
#include "drawing/QuakeMap.h"
#include "drawing/QuickReportPage.h"
#include "drawing/SpaceWeatherCharts.h"
#include "drawing/WorldOutlines.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRawFont>
#include <QtTest>
#include <cmath>
#include <numbers>

using namespace velmora;

// Declared as metatypes so both enums can be QTest data columns and be read back by QFETCH.
Q_DECLARE_METATYPE(velmora::MapManner)
Q_DECLARE_METATYPE(velmora::SpaceWeatherSeries)

namespace {

// A fixed clock: every age below is counted back from 06:30:15 UTC, which keeps the drawn bytes
// reproducible.
const QDateTime now(QDate(2026, 3, 20), QTime(6, 30, 15), Qt::UTC);

QuakeEvent quake(Source source, const QString& id, qint64 secondsAgo, double latitude, double longitude,
                 double magnitude) {
    // The id is also the only entry of ids, the time is secondsAgo before now, and the place is
    // one fixed string; status and kind keep their defaults unless a row sets them.
    QuakeEvent e;
    e.source = source;
    e.id = id;
    e.ids = {id};
    e.time = now.addSecs(-secondsAgo);
    e.latitude = latitude;
    e.longitude = longitude;
    e.magnitude = magnitude;
    e.place = QStringLiteral("四川宜宾市珙县");
    return e;
}

Source sourceOf(MapManner manner) {
    // The EMSC map is fed EMSC events; the USGS and IRIS maps are both fed USGS events here.
    return manner == MapManner::Emsc ? Source::Emsc : Source::Usgs;
}

QImage decoded(const QByteArray& bytes, MapManner manner) {
    // EMSC maps are decoded as JPEG, the other two as GIF.
    return QImage::fromData(bytes, manner == MapManner::Emsc ? "JPEG" : "GIF");
}

// Mollweide's auxiliary angle by bisection, independent of the renderer's Newton steps.
double auxiliaryAngle(double latitude) {
    // Solves 2θ + sin 2θ = π sin φ. The left side only rises on [−π/2, π/2], so bisection
    // converges, and 100 halvings of a π-wide interval reach double precision. For 45° the target
    // is about 2.221 and θ comes out near 0.633.
    const double target = std::numbers::pi * std::sin(latitude * std::numbers::pi / 180);
    double low = -std::numbers::pi / 2, high = std::numbers::pi / 2;
    for (int i = 0; i < 100; ++i) {
        const double mid = (low + high) / 2;
        (2 * mid + std::sin(2 * mid) < target ? low : high) = mid;
    }
    return (low + high) / 2;
}

bool near(QColor a, QColor b, int tolerance) {
    // Channel-by-channel comparison within tolerance; alpha is ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QList<SpaceWeatherPoint> series(const QDateTime& end, int count, qint64 stepSeconds, double (*value)(int)) {
    // count points stepSeconds apart, oldest first, the last exactly at end; value receives the
    // index. Example: count 3, step 3600 gives end − 7200 s, end − 3600 s and end.
    QList<SpaceWeatherPoint> points;
    for (int i = 0; i < count; ++i)
        points << SpaceWeatherPoint{end.addSecs(-stepSeconds * (count - 1 - i)), value(i)};
    return points;
}

} // namespace

class TestDrawing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The outlines come from the source tree's data file; both the land outlines and the
        // separate line must load, or every map would be drawn with no outlines.
        useWorldOutlinesFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/world_outlines.json"));
        QVERIFY(!worldOutlines().isEmpty());
        QVERIFY(!worldOutlines().line.isEmpty()); // the South China Sea line
    }

    // Points whose place the projection's formulas give directly.
    void projection_data() {
        QTest::addColumn<MapManner>("manner");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QPointF>("expected"); // as fractions of the world's bounds
        // Mollweide puts a point at x = 2√2/π·λ·cos θ and y = √2·sin θ in a 4√2 by 2√2 world, so
        // as fractions x is 0.5 + λ·cos θ/(2π) and y is 0.5 − sin θ/2.
        const double theta = auxiliaryAngle(45);
        // The USGS map is centred on 150°E, IRIS's on 160°E, EMSC's on Greenwich.
        QTest::newRow("mollweide centre") << MapManner::Usgs << 0.0 << 150.0 << QPointF(0.5, 0.5);
        QTest::newRow("mollweide north pole") << MapManner::Usgs << 90.0 << 10.0 << QPointF(0.5, 0);
        // −120° lies 90° east of 150°E across the date line (150 + 90 = 240 = −120 + 360); on the
        // equator θ is 0, so x is 0.5 + 0.25.
        QTest::newRow("mollweide 90° east on the equator") << MapManner::Usgs << 0.0 << -120.0 << QPointF(0.75, 0.5);
        QTest::newRow("mollweide 45°N 90° west")
            << MapManner::Usgs << 45.0 << 60.0
            << QPointF(0.5 - 0.25 * std::cos(theta), 0.5 - 0.5 * std::sin(theta));
        QTest::newRow("equirectangular centre") << MapManner::Iris << 0.0 << 160.0 << QPointF(0.5, 0.5);
        // IRIS's plain grid is centred on 160°E: −110° is 250 − 160 = 90° east, a quarter of the
        // width right of centre, and 45°S a quarter of the height below it.
        QTest::newRow("equirectangular across the date line") << MapManner::Iris << -45.0 << -110.0 << QPointF(0.75, 0.75);
        QTest::newRow("equirectangular Beijing") << MapManner::Emsc << 39.9 << 116.4
                                                 << QPointF((116.4 + 180) / 360, (90 - 39.9) / 180);
    }
    void projection() {
        QFETCH(MapManner, manner);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QPointF, expected);
        // expected is scaled into the frame's world rectangle in pixels, and the projected point
        // must lie within a hundredth of a pixel of it.
        const QRectF world = mapFrame(manner).world;
        const QPointF pixel = project(mapFrame(manner), latitude, longitude);
        const QPointF wanted(world.left() + expected.x() * world.width(), world.top() + expected.y() * world.height());
        QVERIFY2(QLineF(pixel, wanted).length() < 0.01,
                 qPrintable(QStringLiteral("%1,%2 not %3,%4").arg(pixel.x()).arg(pixel.y()).arg(wanted.x()).arg(wanted.y())));
    }

    // One quake on the written map: at its projected pixel, in the colour of its age, as large as its magnitude.
    void quakeOnTheMap_data() {
        QTest::addColumn<MapManner>("manner");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("radius");
        // The colours and sizes of the tabs' legend pictures.
        QTest::newRow("usgs: last hour, 7 and above") << MapManner::Usgs << qint64(1800) << 7.4 << QColor(230, 0, 0) << 7.0;
        QTest::newRow("usgs: last day, 5 and above") << MapManner::Usgs << qint64(5 * 3600) << 5.0 << QColor(30, 90, 230) << 5.0;
        QTest::newRow("usgs: last week, 2.5 and above") << MapManner::Usgs << qint64(3 * 86400) << 4.9 << QColor(250, 210, 0) << 3.0;
        QTest::newRow("iris: today, 8") << MapManner::Iris << qint64(3600) << 8.0 << QColor(230, 0, 0) << 8.0;
        QTest::newRow("iris: yesterday, 6") << MapManner::Iris << qint64(30 * 3600) << 6.0 << QColor(255, 150, 0) << 5.5;
        QTest::newRow("iris: two weeks, 7") << MapManner::Iris << qint64(10 * 86400) << 7.0 << QColor(250, 230, 0) << 6.75;
        QTest::newRow("iris: this month, 4") << MapManner::Iris << qint64(20 * 86400) << 4.0 << QColor(140, 140, 140) << 3.0;
        QTest::newRow("emsc: last hour") << MapManner::Emsc << qint64(600) << 6.0 << QColor(230, 0, 0) << 6.0;
        QTest::newRow("emsc: 6 hours") << MapManner::Emsc << qint64(4 * 3600) << 8.0 << QColor(255, 140, 0) << 9.0;
        QTest::newRow("emsc: a day") << MapManner::Emsc << qint64(20 * 3600) << 5.0 << QColor(250, 220, 0) << 4.75;
    }
    void quakeOnTheMap() {
        QFETCH(MapManner, manner);
        QFETCH(qint64, secondsAgo);
        QFETCH(double, magnitude);
        QFETCH(QColor, colour);
        QFETCH(double, radius);
        const double latitude = 10, longitude = 170; // open sea on all three maps
        const QuakeEvent e = quake(sourceOf(manner), QStringLiteral("a"), secondsAgo, latitude, longitude, magnitude);
        // The symbol is checked before drawing: its radius and colour must equal the row's values
        // exactly.
        const auto symbol = quakeSymbol(manner, e, now);
        QVERIFY(symbol);
        QCOMPARE(symbol->radius, radius);
        QCOMPARE(symbol->colour, colour);

        const QImage map = decoded(drawQuakeMap(manner, {e}, now), manner);
        QCOMPARE(map.size(), mapSize(manner));
        const QPoint centre = project(mapFrame(manner), latitude, longitude).toPoint();
        const int tolerance = manner == MapManner::Emsc ? 24 : 0; // JPEG blurs; the GIF keeps the colour exactly
        QVERIFY2(near(map.pixelColor(centre), colour, tolerance), qPrintable(map.pixelColor(centre).name()));
        // The symbol's width through its centre, outline included: its diameter and a pixel.
        const QColor sea = map.pixelColor(centre.x() - 20, centre.y());
        int left = centre.x(), right = centre.x();
        while (!near(map.pixelColor(left - 1, centre.y()), sea, 40))
            --left;
        while (!near(map.pixelColor(right + 1, centre.y()), sea, 40))
            ++right;
        QVERIFY2(std::abs(right - left + 1 - (2 * radius + 1)) <= 1.5, qPrintable(QString::number(right - left + 1)));
    }

    void quakesTheMapLeavesOut_data() {
        QTest::addColumn<MapManner>("manner");
        QTest::addColumn<QuakeEvent>("event");
        // Each row breaks one rule: another agency's event on the USGS map, an age past the map's
        // window (a week for USGS, three days on EMSC, over a month for IRIS), a magnitude under
        // 2.5, deleted status, or a kind other than an earthquake.
        QuakeEvent deleted = quake(Source::Usgs, QStringLiteral("d"), 60, 0, 0, 6);
        deleted.status = QuakeStatus::Deleted;
        QTest::newRow("usgs: another source") << MapManner::Usgs << quake(Source::Emsc, QStringLiteral("e"), 60, 0, 0, 6);
        QTest::newRow("usgs: eight days old") << MapManner::Usgs << quake(Source::Usgs, QStringLiteral("u"), 8 * 86400, 0, 0, 6);
        QTest::newRow("usgs: below 2.5") << MapManner::Usgs << quake(Source::Usgs, QStringLiteral("u"), 60, 0, 0, 2.4);
        QTest::newRow("usgs: deleted") << MapManner::Usgs << deleted;
        QTest::newRow("emsc: three days old") << MapManner::Emsc << quake(Source::Emsc, QStringLiteral("e"), 3 * 86400, 0, 0, 6);
        for (const char* kind : {"quarry blast", "explosion", "volcanic eruption", "km", "something new"})
            for (MapManner manner : {MapManner::Iris, MapManner::Usgs, MapManner::Emsc}) {
                QuakeEvent notAQuake = quake(manner == MapManner::Emsc ? Source::Emsc : Source::Usgs, QStringLiteral("x"), 60, 0, 0, 6);
                notAQuake.kind = QString::fromLatin1(kind);
                // Row names carry the manner's integer value, as the enum has no printable name
                // here.
                QTest::addRow("%d: %s", int(manner), kind) << manner << notAQuake;
            }
        QTest::newRow("iris: 31 days old") << MapManner::Iris << quake(Source::Cenc, QStringLiteral("c"), 31 * 86400, 0, 0, 6);
    }
    void quakesTheMapLeavesOut() {
        QFETCH(MapManner, manner);
        QFETCH(QuakeEvent, event);
        QVERIFY(!quakeSymbol(manner, event, now));
    }

    void unknownMagnitudeIsAnOpenSquare() {
        // A NaN magnitude still gets a symbol, marked magnitudeKnown false; drawn as an outline,
        // its centre shows the sea and the pixel 4 right of centre falls on its black edge.
        QuakeEvent e = quake(Source::Usgs, QStringLiteral("u"), 60, 10, 170, 0);
        e.magnitude = std::numeric_limits<double>::quiet_NaN();
        const auto symbol = quakeSymbol(MapManner::Usgs, e, now);
        QVERIFY(symbol && !symbol->magnitudeKnown);
        const QImage map = decoded(drawQuakeMap(MapManner::Usgs, {e}, now), MapManner::Usgs);
        const QPoint centre = symbol->centre.toPoint();
        QCOMPARE(map.pixelColor(centre), QColor(204, 224, 245)); // the sea shows through
        QCOMPARE(map.pixelColor(centre + QPoint(4, 0)), QColor(Qt::black));
    }

    // The same events in any order and any second of the same minute give the same bytes; the next minute
    // gives other bytes (its time is written on the map).
    void sameEventsSameBytes_data() {
        QTest::addColumn<MapManner>("manner");
        QTest::newRow("iris") << MapManner::Iris;
        QTest::newRow("usgs") << MapManner::Usgs;
        QTest::newRow("emsc") << MapManner::Emsc;
    }
    void sameEventsSameBytes() {
        QFETCH(MapManner, manner);
        QList<QuakeEvent> events;
        // Index arithmetic spreads 300 events: every third is CENC, the rest the map's own source,
        // ages within six days, latitudes −80 to 79, longitudes −180 to 179, magnitudes 2 to 8.
        // Example: i = 1 is 397 s old at −43, −79 with magnitude 3.
        for (int i = 0; i < 300; ++i)
            events << quake(i % 3 ? sourceOf(manner) : Source::Cenc, QString::number(i), i * 397 % (6 * 86400),
                            (i * 37 % 160) - 80, (i * 101 % 360) - 180, 2 + i % 7);
        const QByteArray bytes = drawQuakeMap(manner, events, now);
        QVERIFY(!bytes.isEmpty());
        QList<QuakeEvent> reversed(events.rbegin(), events.rend());
        // Reversed input 40 s later (06:30:55, the same minute) must give identical bytes; 60 s
        // later (06:31:15) must not.
        QCOMPARE(drawQuakeMap(manner, reversed, now.addSecs(40)), bytes);
        QVERIFY(drawQuakeMap(manner, events, now.addSecs(60)) != bytes);
        const QImage read = decoded(bytes, manner);
        QCOMPARE(read.size(), mapSize(manner));
    }

    void gifReadBackByQt() {
        const QByteArray gif = drawQuakeMap(MapManner::Usgs, {}, now);
        // GIF8 begins both GIF signatures; the reader gets only a buffer, so format() has to come
        // from the content.
        QVERIFY(gif.startsWith("GIF8"));
        QByteArray copy = gif;
        QBuffer buffer(&copy);
        QImageReader read(&buffer);
        QCOMPARE(read.format(), QByteArray("gif"));
        const QImage image = read.read();
        QVERIFY2(!image.isNull(), qPrintable(read.errorString()));
        QCOMPARE(image.size(), mapSize(MapManner::Usgs));
        // Outside the ellipse the page is white, its centre sea, Beijing land.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // Colours at projected points, the sea at 10°N 170°E and the land at Beijing, are compared
        // exactly, as GIF keeps them.
        QCOMPARE(image.pixelColor(project(mapFrame(MapManner::Usgs), 10, 170).toPoint()), QColor(204, 224, 245));
        QCOMPARE(image.pixelColor(project(mapFrame(MapManner::Usgs), 39.9, 116.4).toPoint()), QColor(245, 242, 230));
    }

    // Every Chinese text the pictures carry is in the face they are drawn in: no empty boxes.
    void chineseTextHasGlyphs() {
        // An empty drawingFace means no CJK font is installed, and the message says so instead of
        // listing every failing character.
        QVERIFY2(!drawingFace().isEmpty(), "no CJK face installed");
        const QRawFont font = QRawFont::fromFont(drawingFont(12));
        const QString texts = QStringLiteral(
            "据USGS、EMSC、CENC、GEOFON数据绘制 数据时间（北京时间） 一小时内一天内一周内 今天昨天两周内一月内 "
            "1小时内6小时内1天内2天内 8级 地磁暴环电流指数Dst（最近7天，每小时） 太阳黑子数（月均值，近25年） "
            "太阳10.7厘米射电流量F10.7（最近90天，每日） 日期年份 中等磁暴−50强磁暴−100 月均值13个月平滑值 "
            "数据：NOAASWPC 暂无数据");
        // Each non-space character is checked on its own, so a missing glyph names that character
        // in the failure.
        for (const QChar c : texts)
            if (!c.isSpace())
                QVERIFY2(font.supportsCharacter(c), qPrintable(QString(c)));
    }

    void charts_data() {
        QTest::addColumn<SpaceWeatherSeries>("series");
        QTest::addColumn<QSize>("size"); // the views on the reference tabs
        QTest::newRow("Dst") << SpaceWeatherSeries::Dst << QSize(615, 443);
        QTest::newRow("sunspots") << SpaceWeatherSeries::SunspotNumber << QSize(671, 478); // the page's height at the start size
        QTest::newRow("F10.7") << SpaceWeatherSeries::F107Flux << QSize(673, 455);
    }
    void charts() {
        QFETCH(SpaceWeatherSeries, series);
        QFETCH(QSize, size);
        QCOMPARE(chartSize(series), size);
        // ::series names the helper, since the fetched variable series hides it; 400 hourly points
        // of 80·sin(i/9) swing between −80 and 80.
        const QList<SpaceWeatherPoint> points = ::series(now, 400, 3600, [](int i) { return 80 * std::sin(i / 9.0); });
        const QByteArray png = drawSpaceWeatherChart(series, points, now);
        QVERIFY(png.startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(png, "PNG").size(), size);
        // Equal input gives equal bytes, and a minute's change of time gives different ones.
        QCOMPARE(drawSpaceWeatherChart(series, points, now), png);
        QVERIFY(drawSpaceWeatherChart(series, points, now.addSecs(60)) != png);
        QVERIFY(!drawSpaceWeatherChart(series, {}, now).isEmpty()); // axes and "暂无数据"
    }

    // Daily sunspot numbers become the means of their calendar months (UTC), dated the first of the month.
    void monthlyMeans() {
        QList<SpaceWeatherPoint> daily;
        // 23:00 UTC is already the next day in Beijing time (UTC+8), so the second point would
        // land in the following month if grouped outside UTC; in UTC the first two average (10 +
        // 20) / 2 = 15 and the last two (30 + 40) / 2 = 35.
        const QDateTime first(QDate(2026, 1, 30), QTime(23, 0), Qt::UTC);
        for (int day = 0; day < 4; ++day) // 30 and 31 January, 1 and 2 February
            daily << SpaceWeatherPoint{first.addDays(day), 10.0 * (day + 1)};
        const QList<SpaceWeatherPoint> means = velmora::monthlyMeans(daily);
        QCOMPARE(means.size(), 2);
        QCOMPARE(means[0], (SpaceWeatherPoint{QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC), 15.0}));
        QCOMPARE(means[1], (SpaceWeatherPoint{QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC), 35.0}));
    }

    void smoothedSunspots_data() {
        QTest::addColumn<QList<double>>("monthly");
        QTest::addColumn<QList<double>>("smoothed");
        // Thirteen-month smoothing: the 11 inner months weigh 1, the two ends ½, the sum divided
        // by 12, so n months give n − 12 values and 12 give none.
        QTest::newRow("too short") << QList<double>(12, 5.0) << QList<double>();
        QTest::newRow("constant") << QList<double>(14, 7.0) << QList<double>{7.0, 7.0};
        QList<double> ramp;
        for (int i = 0; i < 13; ++i)
            ramp << i * 10.0;
        // Symmetric weights over the straight ramp 0 to 120 return its middle, 60.
        QTest::newRow("a ramp keeps its middle") << ramp << QList<double>{60.0};
        QList<double> spike(13, 0.0);
        spike[0] = 24;
        // A 24 in an end month alone: 24 × ½ / 12 = 1.
        QTest::newRow("the ends weigh half") << spike << QList<double>{1.0};
    }
    void smoothedSunspots() {
        QFETCH(QList<double>, monthly);
        QFETCH(QList<double>, smoothed);
        QList<SpaceWeatherPoint> points;
        // Months are consecutive from now; only the smoothed values are compared, exactly.
        for (int i = 0; i < monthly.size(); ++i)
            points << SpaceWeatherPoint{now.addMonths(i), monthly[i]};
        QList<double> values;
        for (const SpaceWeatherPoint& p : velmora::smoothedSunspots(points))
            values << p.value;
        QCOMPARE(values, smoothed);
    }

    void quickReportLinks_data() {
        QTest::addColumn<QList<Source>>("others");
        QTest::addColumn<QString>("link");
        // The link prefers USGS, then EMSC, then the CENC site, whatever the order of the other
        // reports: EMSC listed before USGS still links USGS. Ids are the source name's first two
        // letters lowercased plus -1.
        QTest::newRow("USGS first") << QList<Source>{Source::Emsc, Source::Usgs}
                                    << "https://earthquake.usgs.gov/earthquakes/eventpage/us-1";
        QTest::newRow("else EMSC") << QList<Source>{Source::Geofon, Source::Emsc}
                                   << "https://www.seismicportal.eu/eventdetails.html?unid=em-1";
        QTest::newRow("else the centre") << QList<Source>{Source::Geofon}
                                         << "https://www.cenc.ac.cn/"; // its 2026 site
    }
    void quickReportLinks() {
        QFETCH(QList<Source>, others);
        QFETCH(QString, link);
        QuickReportQuake q{quake(Source::Cenc, QStringLiteral("CC20260320063000"), 60, 28.2, 104.9, 4.3), {}};
        for (Source s : others)
            q.sameQuake << quake(s, QStringLiteral("%1-1").arg(sourceName(s).left(2).toLower()), 60, 28.2, 104.9, 4.4);
        QCOMPARE(quickReportLink(q), link);
    }

    void quickReportPage() {
        QList<QuickReportQuake> quakes;
        // Three CENC quakes, 3 days, 10 minutes and 8 days old; the oldest falls outside the
        // page's seven days.
        quakes << QuickReportQuake{quake(Source::Cenc, QStringLiteral("CC1"), 3 * 86400, 28.2, 104.91, 4.3), {}};
        quakes << QuickReportQuake{quake(Source::Cenc, QStringLiteral("CC2"), 600, -7.5, 110.2, 6.1),
                                   {quake(Source::Usgs, QStringLiteral("us7000abcd"), 600, -7.5, 110.2, 6.0)}};
        quakes << QuickReportQuake{quake(Source::Cenc, QStringLiteral("CC3"), 8 * 86400, 30, 100, 5), {}};
        quakes[1].report.place = QStringLiteral("印尼爪哇岛<南部>");
        const QByteArray bytes = buildQuickReportPage(quakes, now);
        // Decoding and re-encoding as GBK must return the same bytes, so every character on the
        // page is representable.
        QCOMPARE(toGbk(fromGbk(bytes)), bytes); // GBK throughout, as the view reads the page
        const QString page = fromGbk(bytes);
        QVERIFY(!page.contains(QStringLiteral("charset"), Qt::CaseInsensitive));
        for (const char* script : {"<script", "javascript:", "onclick", "onload", "window."})
            QVERIFY2(!page.contains(QLatin1StringView(script), Qt::CaseInsensitive), script);
        QCOMPARE(page.count(QStringLiteral("<tr>")), 3); // the header and the two quakes of the last 7 days
        for (const char16_t* column : {u"震中", u"发震时刻", u"震级(M)", u"纬度(°)", u"经度(°)", u"深度(千米)", u"参考位置"})
            QVERIFY(page.contains(QString::fromUtf16(column)));
        // Newest first, times in Beijing time on one line, the place escaped.
        const qsizetype newest = page.indexOf(QStringLiteral("2026-03-20 14:20:15"));
        // now is 06:30:15 UTC; the quake 600 s before is 06:20:15 UTC, shown as 14:20:15 Beijing
        // time, and the one three days before shows 14:30:15.
        const qsizetype older = page.indexOf(QStringLiteral("2026-03-17 14:30:15"));
        QVERIFY(newest > 0 && older > newest);
        // The place's angle brackets must arrive as entities, and the USGS report joined to the
        // second quake sets its link.
        QVERIFY(page.contains(QStringLiteral("印尼爪哇岛&lt;南部&gt;")));
        QVERIFY(page.contains(QStringLiteral("eventpage/us7000abcd")));
        QVERIFY(page.contains(QStringLiteral("href=\"https://www.cenc.ac.cn/ ")));
        QVERIFY(!page.contains(QStringLiteral("ceic.ac.cn")));
        QVERIFY(page.contains(QStringLiteral("white-space:nowrap")));
        QVERIFY(page.contains(QStringLiteral("width:100%")));
        // A second build from the same input must give the same bytes.
        QCOMPARE(buildQuickReportPage(quakes, now), bytes);

        // Another agency's report of a listed quake changes where its row links to, not the page's size.
        const struct {
            Source source;
            const char* id;
        } joined[] = {{Source::Emsc, "20260320_0000123"}, {Source::Usgs, "us6000abcdef"}};
        for (const auto& j : joined) {
            // sameQuake grows each round, so the second round carries both an EMSC and a USGS
            // report; each round's id must appear, and the byte length must stay that of the first
            // page.
            quakes[0].sameQuake << quake(j.source, QString::fromLatin1(j.id), 3 * 86400, 28.2, 104.91, 4.4);
            const QByteArray linked = buildQuickReportPage(quakes, now);
            QVERIFY(fromGbk(linked).contains(QLatin1StringView(j.id)));
            QCOMPARE(linked.size(), bytes.size());
        }
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"
