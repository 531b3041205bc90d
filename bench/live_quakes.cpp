// The live quake tab on a 90-day catalogue of 30,000 quakes: filling the list's model and drawing the map,
// and a filter change, beside a plain QTableView over a QStandardItemModel of the same rows measured in the
// same run. Exits non-zero when a target is missed or a figure cannot be measured.
#include "MedianTime.h"
#include "base/HostSettings.h"
#include "base/Paths.h"
#include "base/PluginLibraries.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedsController.h"
#include "live/LiveQuakeController.h"
#include "live/LiveQuakeMap.h"
#include "live/LiveQuakeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;

namespace {

constexpr int quakeCount = 30'000;
constexpr double fillTargetMs = 100;
constexpr double filterTargetMs = 30;

QList<QuakeEvent> ninetyDays(const QDateTime& now) {
    QList<QuakeEvent> list;
    const qint64 span = 89LL * 86'400'000;
    for (int i = 0; i < quakeCount; ++i) {
        QuakeEvent e;
        e.source = Source::Usgs;
        e.id = QStringLiteral("us%1").arg(i);
        e.time = QDateTime::fromMSecsSinceEpoch(now.toMSecsSinceEpoch() - span + span * i / quakeCount, Qt::UTC);
        e.latitude = -60 + (i * 37 % 1200) / 10.0;
        e.longitude = -179 + (i * 53 % 3580) / 10.0;
        e.depthKm = 10 + i % 50;
        e.magnitude = 2.5 + (i % 45) / 10.0;
        e.magnitudeType = QStringLiteral("mb");
        e.place = QStringLiteral("12 km NNE of Somewhere");
        e.status = QuakeStatus::Reviewed;
        e.updated = e.time.addSecs(600);
        list << e;
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The place names and outlines beside the program in the build folder (build/data), as the program reads them.
    setProgramFolderForTests(QCoreApplication::applicationDirPath() + QStringLiteral("/../"));
    setPluginFolderForTests(QCoreApplication::applicationDirPath() + QStringLiteral("/..")); // the catalogue's store
    // The sources point at a closed port: the catalogue opens, nothing is read.
    for (Feed f : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon, Feed::SpaceWeather})
        HostSettings::setFeed(f, QStringLiteral("http://127.0.0.1:9"));
    HostSettings::setLegacyFeed(Feed::Cenc, QStringLiteral("http://127.0.0.1:9"));
    FeedsController::Options options;
    options.inMemoryCatalogue = true;
    options.startDelayMs = 0;
    options.placeNamer = [](double, double) { return QStringLiteral("某地"); };
    FeedsController feeds(options);
    feeds.start();
    QElapsedTimer wait;
    wait.start();
    while (!feeds.catalogue() && wait.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!feeds.catalogue() || !feeds.catalogue()->isOpen()) {
        std::fprintf(stderr, "live bench: the catalogue did not open\n");
        return 2;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    feeds.catalogue()->ingest(ninetyDays(now));

    QElapsedTimer query;
    query.start();
    const int queried = int(feeds.catalogue()->eventsSince(now.addDays(-90), -10).size());
    const double queryMs = query.nsecsElapsed() / 1e6;
    query.restart();
    const PlaceNames outlines = PlaceNames::load(inDataDir(u"data/places.json"));
    const double outlinesMs = query.nsecsElapsed() / 1e6;

    QElapsedTimer read;
    read.start();
    LiveQuakeController controller(&feeds);
    const double readMs = read.nsecsElapsed() / 1e6;
    if (controller.quakes().size() != quakeCount) {
        std::fprintf(stderr, "live bench: %lld quakes read, %d expected\n", qlonglong(controller.quakes().size()), quakeCount);
        return 2;
    }
    if (controller.places().isEmpty()) {
        std::fprintf(stderr, "live bench: no outlines in %s\n", qPrintable(inDataDir(u"data/places.json")));
        return 2;
    }

    LiveQuakeModel model(&controller);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    LiveQuakeMap map([&controller]() -> const PlaceNames& { return controller.places(); },
                     inDataDir(u"data/china_sea.json"));
    map.resize(500, 320);
    map.show();
    auto mapQuakes = [&] {
        QList<LiveQuakeMap::Quake> shown;
        for (const LiveQuake* q : model.quakesSince(now.addDays(-7)))
            shown << LiveQuakeMap::Quake{q->id, q->latitude, q->longitude, q->magnitude, q->time};
        map.setQuakes(shown, now, now.addDays(-1));
    };
    // First fill and draw: the rows, the first page in the view, the outlines and the quakes.
    const double fillMs = medianMs(5, [&] {
        model.refill();
        view.grab();
        mapQuakes();
        map.setView(LiveQuakeMap::View::China);
        map.setView(LiveQuakeMap::View::World); // the outlines drawn again each run
        map.grab();
    });
    int step = 0;
    const double filterMs = medianMs(9, [&] {
        QuakeFilter filter;
        filter.minMagnitude = (step++ % 3) + 3.5;
        model.setFilter(filter);
        view.grab();
        mapQuakes();
        map.grab();
    });

    QStandardItemModel plain;
    QTableView plainView;
    plainView.setModel(&plain);
    plainView.resize(600, 400);
    plainView.show();
    const QList<LiveQuake>& quakes = controller.quakes();
    const double plainMs = medianMs(5, [&] {
        plain.clear();
        plain.setColumnCount(5);
        for (const LiveQuake& q : quakes) {
            plain.appendRow({new QStandardItem(q.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                             new QStandardItem(magnitudeText(q) + u' ' + q.magnitudeType), new QStandardItem(q.place),
                             new QStandardItem(QString::number(q.depthKm, 'f', 0)), new QStandardItem(QStringLiteral("USGS"))});
        }
        plainView.grab();
    });

    std::printf("catalogue read into the controller from its memory (30,000 quakes, once): %.1f ms; for comparison "
                "the SQL query of the same %d events %.1f ms, the outlines alone %.1f ms\n",
                readMs, queried, queryMs, outlinesMs);
    std::printf("list model filled + view drawn + map drawn (outlines and 7 days of quakes): %.1f ms (target %.0f)\n",
                fillMs, fillTargetMs);
    std::printf("filter change (list and map): %.1f ms (target %.0f)\n", filterMs, filterTargetMs);
    std::printf("baseline: QStandardItemModel of the same rows filled + QTableView drawn: %.1f ms\n", plainMs);
    const bool ok = fillMs <= fillTargetMs && filterMs <= filterTargetMs;
    if (!ok)
        std::fprintf(stderr, "live bench: target missed\n");
    return ok ? 0 : 1;
}
