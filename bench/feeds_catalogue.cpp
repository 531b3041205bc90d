// Reading a month feed (about 10,000 events, 2.5 MB) into the event catalogue, and merging a second source
// of the same size into it, each beside a plain JSON parse of the same bytes measured in the same run;
// then "events of the last 24 h above M" on a 90-day catalogue. Exits non-zero when a target is missed or
// a figure cannot be measured.
#include "MedianTime.h"
#include "base/PluginLibraries.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedReaders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;

namespace {

const QDateTime end(QDate(2024, 3, 31), QTime(0, 0), Qt::UTC);

// A USGS-shaped month: properties as the summary feed has them, trimmed to about 250 bytes an event.
QByteArray usgsMonth(int count, int days) {
    QByteArray out = R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(count) + R"(},"features":[)";
    const qint64 span = qint64(days) * 86'400'000;
    for (int i = 0; i < count; ++i) {
        const qint64 t = end.toMSecsSinceEpoch() - span + span * i / count;
        const double lat = -60 + (i * 37 % 1200) / 10.0, lon = -179 + (i * 53 % 3580) / 10.0;
        if (i)
            out += ',';
        out += R"({"type":"Feature","properties":{"mag":)" + QByteArray::number(2.5 + (i % 45) / 10.0)
               + R"(,"place":"12 km NNE of Somewhere, Region","time":)" + QByteArray::number(t) + R"(,"updated":)"
               + QByteArray::number(t + 600000) + R"(,"status":"reviewed","ids":",us)" + QByteArray::number(i)
               + R"(,","magType":"mb"},"geometry":{"type":"Point","coordinates":[)" + QByteArray::number(lon) + ','
               + QByteArray::number(lat) + R"(,10.0]},"id":"us)" + QByteArray::number(i) + R"("})";
    }
    return out + "]}";
}

// The same quakes as EMSC reports them: 40 s later, about 30 km north, the depth negative in the geometry.
QByteArray emscMonth(int count, int days) {
    QByteArray out = R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(count) + R"(},"features":[)";
    const qint64 span = qint64(days) * 86'400'000;
    for (int i = 0; i < count; ++i) {
        const qint64 t = end.toMSecsSinceEpoch() - span + span * i / count + 40'000;
        const double lat = -60 + (i * 37 % 1200) / 10.0 + 0.27, lon = -179 + (i * 53 % 3580) / 10.0;
        const QByteArray time = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1();
        if (i)
            out += ',';
        out += R"({"geometry":{"type":"Point","coordinates":[)" + QByteArray::number(lon) + ',' + QByteArray::number(lat)
               + R"(,-10.0]},"type":"Feature","id":"e)" + QByteArray::number(i) + R"(","properties":{"lastupdate":")" + time
               + R"(","magtype":"mb","lon":)" + QByteArray::number(lon) + R"(,"lat":)" + QByteArray::number(lat)
               + R"(,"depth":10.0,"unid":"e)" + QByteArray::number(i) + R"(","mag":)" + QByteArray::number(2.5 + (i % 45) / 10.0)
               + R"(,"time":")" + time + R"(","flynn_region":"SOMEWHERE"}})";
    }
    return out + "]}";
}

bool failed = false;
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        failed = true;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setPluginFolderForTests(QCoreApplication::applicationDirPath() + QStringLiteral("/..")); // the build folder
    QTemporaryDir folder;
    const QByteArray usgs = usgsMonth(10'000, 30), emsc = emscMonth(10'000, 30);
    std::printf("month feeds: USGS %.2f MB, EMSC %.2f MB, 10000 events each\n", usgs.size() / 1e6, emsc.size() / 1e6);
    constexpr int runs = 7;
    int file = 0;
    std::unique_ptr<EventCatalogue> catalogue;
    auto fresh = [&] {
        catalogue.reset();
        catalogue = std::make_unique<EventCatalogue>(folder.filePath(QStringLiteral("events-%1.sqlite").arg(++file)));
        check(catalogue->isOpen(), "catalogue opened");
    };
    const double parseUsgs = medianMs(runs, [] {}, [&] { check(!QJsonDocument::fromJson(usgs).isNull(), "plain parse"); });
    const double parseEmsc = medianMs(runs, [] {}, [&] { check(!QJsonDocument::fromJson(emsc).isNull(), "plain parse"); });
    const double readerOnly = medianMs(runs, [] {}, [&] { check(readUsgsGeoJson(usgs).events.size() == 10'000, "USGS read"); });
    const ReadResult usgsEvents = readUsgsGeoJson(usgs);
    const double ingestOnly = medianMs(runs, fresh, [&] { catalogue->ingest(usgsEvents.events); });
    std::printf("of which: the reader alone %.1f ms, the catalogue alone %.1f ms\n", readerOnly, ingestOnly);
    const double readUsgs = medianMs(runs, fresh, [&] {
        const ReadResult r = readUsgsGeoJson(usgs);
        check(r.ok() && r.events.size() == 10'000, "USGS read");
        check(catalogue->ingest(r.events).added.size() == 10'000, "USGS into the catalogue");
    });
    const double mergeEmsc = medianMs(runs, [&] { fresh(); catalogue->ingest(readUsgsGeoJson(usgs).events); }, [&] {
        const ReadResult r = readEmscJson(emsc);
        check(r.ok() && r.events.size() == 10'000, "EMSC read");
        const CatalogueChanges changes = catalogue->ingest(r.events);
        check(changes.added.isEmpty() && changes.updated.size() == 10'000, "EMSC merged into the USGS events");
    });
    std::printf("plain JSON parse:            USGS %7.1f ms   EMSC %7.1f ms\n", parseUsgs, parseEmsc);
    std::printf("read into a new catalogue:   USGS %7.1f ms   (%.2f x the parse, target <= 3)\n", readUsgs, readUsgs / parseUsgs);
    std::printf("merge a second source:       EMSC %7.1f ms   (%.2f x the parse, target <= 3)\n", mergeEmsc, mergeEmsc / parseEmsc);

    // 90 days of both sources.
    catalogue.reset();
    catalogue = std::make_unique<EventCatalogue>(folder.filePath(QStringLiteral("events-90.sqlite")));
    catalogue->ingest(readUsgsGeoJson(usgsMonth(30'000, 90)).events);
    catalogue->ingest(readEmscJson(emscMonth(30'000, 90)).events);
    QList<CatalogueEvent> found;
    const double query = medianMs(runs, [] {}, [&] { found = catalogue->eventsSince(end.addDays(-1), 4.0); });
    std::printf("last 24 h above M4 on 90 days (%d events, %d reports): %.2f ms, %lld found (target <= 50 ms)\n",
                catalogue->eventCount(), catalogue->reportCount(), query, static_cast<long long>(found.size()));
    check(catalogue->eventCount() == 30'000 && !found.isEmpty(), "90-day catalogue");

    check(parseUsgs > 0 && parseEmsc > 0 && readUsgs > 0 && mergeEmsc > 0 && query > 0, "every figure measured");
    check(readUsgs <= 3 * parseUsgs, "USGS read within 3x the plain parse");
    check(mergeEmsc <= 3 * parseEmsc, "EMSC merge within 3x the plain parse");
    check(query <= 50, "query within 50 ms");
    return failed ? 1 : 0;
}
