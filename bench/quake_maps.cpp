// What drawing a station map costs: the USGS map with 2,000 quakes of the last week drawn and written as GIF
// (and the other two manners, the charts and the quick-report page), beside decoding one 1000 × 500 GIF.
// Run: cmake --build build --target velmora_quake_maps_bench &&
//      QT_QPA_PLATFORM=offscreen build/bench/velmora_quake_maps_bench
#include "PictureMakers.h"
#include "drawing/QuakeMap.h"
#include "drawing/QuickReportPage.h"
#include "drawing/SpaceWeatherCharts.h"
#include "drawing/WorldOutlines.h"

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>

using namespace velmora;

namespace {

const QDateTime now(QDate(2026, 3, 20), QTime(6, 30), Qt::UTC);

// Quakes anywhere, of the last week, every fourth of each other source; most small, a few without magnitude.
QList<QuakeEvent> quakes(int count) {
    QRandomGenerator random(2000);
    QList<QuakeEvent> events;
    for (int i = 0; i < count; ++i) {
        QuakeEvent e;
        e.source = i % 4 == 3 ? Source::Emsc : Source::Usgs;
        e.id = QString::number(i);
        e.time = now.addSecs(-random.bounded(7 * 86400));
        e.latitude = random.bounded(160.0) - 80;
        e.longitude = random.bounded(360.0) - 180;
        e.magnitude = i % 50 ? 2.5 + 5 * std::pow(random.generateDouble(), 3) : std::nan("");
        events << e;
    }
    return events;
}

bool fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
    return false;
}

void drawMap(benchmark::State& state) {
    const auto manner = MapManner(state.range(0));
    const QList<QuakeEvent> events = quakes(int(state.range(1)));
    if (worldOutlines().isEmpty())
        return void(fail(state, "no world outlines"));
    drawQuakeMapImage(manner, events, now); // the world itself is drawn once, on first use
    for (auto _ : state)
        benchmark::DoNotOptimize(drawQuakeMapImage(manner, events, now));
    state.SetLabel(std::to_string(state.range(1)) + " quakes");
}

void writeMap(benchmark::State& state) {
    const auto manner = MapManner(state.range(0));
    const QImage map = drawQuakeMapImage(manner, quakes(2000), now);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = encodeMap(manner, map);
        if (bytes.isEmpty())
            return void(fail(state, "the map did not encode"));
        size = bytes.size();
    }
    state.SetLabel(std::string(mapFormat(manner)) + ", " + std::to_string(size / 1024) + " KB");
}

// The baseline: decoding one 1000 × 500 GIF map, as a station channel does with every download.
void decodeGif(benchmark::State& state) {
    const QByteArray gif = standin::sampleGif(1000, 500, 3);
    for (auto _ : state) {
        const QImage image = QImage::fromData(gif, "GIF");
        if (image.isNull())
            return void(fail(state, "the GIF did not decode"));
    }
    state.SetLabel("1000x500, " + std::to_string(gif.size() / 1024) + " KB");
}

void drawChart(benchmark::State& state) {
    QList<SpaceWeatherPoint> points;
    for (int i = 0; i < 300; ++i)
        points << SpaceWeatherPoint{now.addDays(-i), 100 + 50 * std::sin(i / 9.0)};
    for (auto _ : state)
        if (drawSpaceWeatherChart(SpaceWeatherSeries(state.range(0)), points, now).isEmpty())
            return void(fail(state, "no chart"));
}

void buildPage(benchmark::State& state) {
    QList<QuickReportQuake> reports;
    for (const QuakeEvent& e : quakes(200)) {
        QuickReportQuake q{e, {e}};
        q.report.source = Source::Cenc;
        q.report.place = QStringLiteral("四川宜宾市珙县");
        reports << q;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(buildQuickReportPage(reports, now));
    state.SetLabel("200 quakes");
}

} // namespace

BENCHMARK(drawMap)->Args({int(MapManner::Usgs), 2000})->Args({int(MapManner::Usgs), 0})
    ->Args({int(MapManner::Iris), 2000})->Args({int(MapManner::Emsc), 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(writeMap)->Arg(int(MapManner::Usgs))->Arg(int(MapManner::Iris))->Arg(int(MapManner::Emsc))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeGif)->Unit(benchmark::kMillisecond);
BENCHMARK(drawChart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(buildPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    useWorldOutlinesFile(QStringLiteral(VELMORA_SOURCE_DIR "/data/world_outlines.json"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
