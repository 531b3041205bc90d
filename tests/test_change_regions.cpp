// Where a station's map changed: the regions of new quake symbols between two maps, on the stand-in's
// real-looking maps (day/night shading, a time text, GIF palettes and JPEG noise), and the rings drawn for them.
#include "PictureMakers.h"
#include "SimulatedServices.h"
#include "ui/ChangeRegions.h"

#include <QPainter>
#include <QtTest>

using namespace velmora;
using velmora::sim::SimulatedServices;

namespace {

// A map as the station sends it and the program decodes it: GIF for stations 1 and 2, JPEG for 3.
QImage asSent(int station, const QImage& map) {
    if (station == 3) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        map.save(&buffer, "JPG", 85);
        return QImage::fromData(bytes, "JPG");
    }
    return QImage::fromData(standin::encodeGif(map), "GIF");
}

QImage drawn(int station, int quakes, int minutes) {
    return asSent(station, sim::worldMap(station, quakes, minutes));
}

// The region lies around the dot: it holds the dot's middle and reaches no further than a few pixels of
// JPEG blur beyond it.
bool around(const QRect& region, const QRect& dot) {
    return region.contains(dot.center()) && dot.adjusted(-3, -3, 3, 3).contains(region);
}

QString describe(const std::optional<QList<QRect>>& regions) {
    if (!regions)
        return QStringLiteral("no comparison");
    QStringList boxes;
    for (const QRect& r : *regions)
        boxes << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return boxes.join(u"; ");
}

} // namespace

class TestChangeRegions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stations_data() {
        QTest::addColumn<int>("station");
        QTest::newRow("station 1, GIF on dark sea") << 1;
        QTest::newRow("station 2, GIF on light ground, squares") << 2;
        QTest::newRow("station 3, JPEG") << 3;
    }

    void oneNewDotGivesOneRegionAroundIt_data() { stations_data(); }
    void oneNewDotGivesOneRegionAroundIt() {
        QFETCH(int, station);
        for (const int minutes : {0, 600}) { // the dot by day and by night
            const auto regions = changedRegions(drawn(station, 5, minutes), drawn(station, 6, minutes));
            QVERIFY2(regions && regions->size() == 1, qPrintable(describe(regions)));
            QVERIFY2(around(regions->first(), sim::quakeDot(station, 6)), qPrintable(describe(regions)));
        }
    }

    void shadingAndTimeTextAloneGiveNone_data() { stations_data(); }
    void shadingAndTimeTextAloneGiveNone() {
        QFETCH(int, station);
        // The next map, three hours later and half a day later: the band and the text moved, nothing else.
        for (const int later : {20, 180, 720}) {
            const auto regions = changedRegions(drawn(station, 8, 300), drawn(station, 8, 300 + later));
            QVERIFY2(regions && regions->isEmpty(), qPrintable(QString::number(later) + u' ' + describe(regions)));
        }
    }

    void noComparisonWithoutTheSameKindOfPicture() {
        const QImage map = drawn(1, 3, 0);
        QVERIFY(!changedRegions(map, map.scaled(map.width() + 1, map.height())));    // another size
        QVERIFY(!changedRegions(map, map.scaled(map.width(), map.height() + 1)));    // another size
        QVERIFY(!changedRegions(map, map.convertToFormat(QImage::Format_Indexed8))); // another pixel format
        QVERIFY(!changedRegions(map, map.convertToFormat(QImage::Format_ARGB32)));   // transparency beside none
        QVERIFY(!changedRegions(map, QImage()));                                     // nothing decoded
        QImage another = map;
        another.invertPixels();
        QVERIFY(!changedRegions(map, another)); // another map altogether
        QVERIFY(changedRegions(map, map).has_value());
        QVERIFY(changedRegions(map, map)->isEmpty());
    }

    // Ten maps at the start, and ten more a day on, where each new quake takes the place of the day before's.
    void tenConsecutiveArchivesGiveExactlyTheAddedDots_data() { stations_data(); }
    void tenConsecutiveArchivesGiveExactlyTheAddedDots() {
        QFETCH(int, station);
        QImage before;
        for (int version = 1; version <= 10 + sim::quakeSpots + 10; ++version) {
            if (version > 10 && version <= sim::quakeSpots + 10)
                continue; // the day's turn, at version quakeSpots + 1, recolours the whole day
            const QImage map = QImage::fromData(SimulatedServices::stationMap(station, version), station == 3 ? "JPG" : "GIF");
            QVERIFY(!map.isNull());
            if (version > 1 && version != sim::quakeSpots + 11) {
                const auto regions = changedRegions(before, map);
                const QString seen = QStringLiteral("version %1: %2").arg(version).arg(describe(regions));
                QVERIFY2(regions && regions->size() == 1, qPrintable(seen));
                QVERIFY2(around(regions->first(), sim::quakeDot(station, version)), qPrintable(seen));
            }
            before = map;
        }
    }

    // What each station sends: its map at the station's size, a GIF that decodes to exactly the pixels drawn
    // (compressed, every colour kept), the same bytes for the same version, and one byte more per version.
    void mapsComeAtTheirSizeAndDecodeToWhatWasDrawn() {
        const SimulatedServices services;
        const QSize sizes[3] = {{1000, 500}, {1000, 500}, {815, 435}};
        for (int station = 1; station <= 3; ++station) {
            const QByteArray sent = services.stationMap(station, 5);
            const QImage map = QImage::fromData(sent, station == 3 ? "JPG" : "GIF");
            QCOMPARE(map.size(), sizes[station - 1]);
            QCOMPARE(sent, services.stationMap(station, 5));
            QCOMPARE(services.stationMap(station, 6).size(), sent.size() + 1);
            if (station != 3)
                QCOMPARE(map.convertToFormat(QImage::Format_RGB32), sim::worldMap(station, 5, 100));
        }
        const QImage enlarged = sim::worldMap(sim::enlargedMap, 5, 100);
        QCOMPARE(enlarged.size(), QSize(1400, 700));
        const QByteArray gif = standin::encodeGif(enlarged);
        QVERIFY2(gif.size() < enlarged.width() * enlarged.height() / 4, qPrintable(QString::number(gif.size())));
        QCOMPARE(QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32), enlarged);
    }

    void severalDotsLargestFirstAndAtMostFive() {
        // Quakes 4 to 6 at once: three regions, the largest first.
        auto regions = changedRegions(drawn(1, 3, 0), drawn(1, 6, 0));
        QVERIFY2(regions && regions->size() == 3, qPrintable(describe(regions)));
        for (qsizetype i = 1; i < regions->size(); ++i)
            QVERIFY(regions->at(i - 1).width() * regions->at(i - 1).height() >=
                    regions->at(i).width() * regions->at(i).height());
        for (const int n : {4, 5, 6}) {
            const QRect dot = sim::quakeDot(1, n);
            QVERIFY(std::any_of(regions->begin(), regions->end(), [&dot](const QRect& r) { return around(r, dot); }));
        }
        // Ten new quakes: the five largest.
        regions = changedRegions(drawn(1, 1, 0), drawn(1, 11, 0));
        QVERIFY2(regions && regions->size() == 5, qPrintable(describe(regions)));
    }

    void ringsAreDrawnAroundTheRegionStretched() {
        // A 100 × 50 picture shown over 400 × 100: a region at (50, 20) lies at (200, 40) on screen.
        QImage screen(400, 100, QImage::Format_RGB32);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        paintChangeRings(painter, {QRect(49, 19, 3, 3)}, QSize(100, 50), QRectF(0, 0, 400, 100));
        painter.end();
        QCOMPARE(screen.pixelColor(202, 42), QColor(Qt::black)); // the dot itself stays visible
        int ringPixels = 0;
        for (int x = 150; x < 260; ++x) {
            const QColor c = screen.pixelColor(x, 42);
            if (c.blue() > 200 && c.green() > 200 && c.red() < 80)
                ++ringPixels;
        }
        QVERIFY2(ringPixels >= 4, qPrintable(QString::number(ringPixels))); // crossed left and right
        QCOMPARE(screen.pixelColor(5, 5), QColor(Qt::black));               // nothing far away
    }
};

QTEST_MAIN(TestChangeRegions)
#include "test_change_regions.moc"
