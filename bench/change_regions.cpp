// What ringing a change costs: comparing two station maps as stations 1 and 3 send them (the later one with a
// new quake, the day/night band moved and the time text redrawn) and drawing the rings, beside the decode of one such map;
// and a replay frame shown with its rings against the frame before it, beside the same frame shown plainly.
// Run: cmake --build build --target velmora_change_regions_bench &&
//      QT_QPA_PLATFORM=offscreen build/bench/velmora_change_regions_bench
#include "PictureMakers.h"
#include "SimulatedServices.h"
#include "base/DayList.h"
#include "ui/ChangeRegions.h"
#include "ui/PictureView.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmora;

namespace {
const QSize viewSize(815, 437); // the station map's view at the window's start size

QTemporaryDir* workFolder() {
    static QTemporaryDir folder;
    return &folder;
}

// The map with quakes 1 to n, as the station sends it: GIF, or JPEG for station 3.
QString mapFile(int quakes, bool jpeg) {
    const QString path = workFolder()->filePath(QStringLiteral("%1.%2").arg(quakes).arg(jpeg ? u"jpg" : u"gif"));
    if (!QFile::exists(path)) {
        const QImage map = sim::worldMap(jpeg ? 3 : 1, quakes, quakes * 20);
        QByteArray bytes;
        if (jpeg) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            map.save(&buffer, "JPG", 85);
        } else {
            bytes = standin::encodeGif(map);
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return path;
}

const char* label(bool jpeg) {
    return jpeg ? "JPEG 815x435" : "GIF 1000x500"; // as stations 3 and 1 send them
}

void compareAndDrawRings(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QImage before = decodeArchivedMap(mapFile(10, jpeg), jpeg);
    const QImage after = decodeArchivedMap(mapFile(11, jpeg), jpeg);
    QImage view(viewSize, QImage::Format_RGB32);
    qsizetype rings = 0;
    for (auto _ : state) {
        const QList<QRect> regions = changedRegions(before, after).value_or(QList<QRect>());
        QPainter painter(&view);
        paintChangeRings(painter, regions, after.size(), QRectF(QPointF(), QSizeF(viewSize)));
        rings = regions.size();
    }
    state.SetLabel(std::string(label(jpeg)) + ", " + std::to_string(rings) + " ring");
}

// The baseline: decoding one of the two maps.
void decodeOneMap(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QString path = mapFile(11, jpeg);
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeArchivedMap(path, jpeg));
    state.SetLabel(label(jpeg));
}

// A replay frame: decode, compare with the frame before (kept decoded), show with its rings and paint.
void replayFrameWithRings(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QImage before = decodeArchivedMap(mapFile(10, jpeg), jpeg);
    const QString path = mapFile(11, jpeg);
    PictureView view(QStringLiteral("Image3"));
    view.resize(760, 420);
    for (auto _ : state) {
        const QImage frame = decodeArchivedMap(path, jpeg);
        view.setPicture(frame, changedRegions(before, frame).value_or(QList<QRect>()));
        benchmark::DoNotOptimize(view.grab());
    }
    state.SetLabel(label(jpeg));
}

// The same frame without rings, as the replay showed it before.
void replayFramePlain(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QString path = mapFile(11, jpeg);
    PictureView view(QStringLiteral("Image3"));
    view.resize(760, 420);
    for (auto _ : state) {
        view.setPicture(decodeArchivedMap(path, jpeg));
        benchmark::DoNotOptimize(view.grab());
    }
    state.SetLabel(label(jpeg));
}
} // namespace

BENCHMARK(compareAndDrawRings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeOneMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(replayFrameWithRings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(replayFramePlain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
