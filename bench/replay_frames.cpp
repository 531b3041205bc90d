// The replay's costs beside its 100 ms frame time: filling and sorting a day of 10,000 archived names, and
// decoding and showing one 1000 × 500 GIF or JPEG frame, beside a plain decode of the same file.
// Run: cmake --build build --target velmora_replay_bench && QT_QPA_PLATFORM=offscreen build/bench/velmora_replay_bench
#include "PictureMakers.h"
#include "base/DayList.h"
#include "ui/PictureView.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmora;

namespace {
QTemporaryDir* workFolder() {
    static QTemporaryDir folder;
    return &folder;
}

QString dayOfNames(int count) {
    const QString day = workFolder()->filePath(QStringLiteral("day%1/").arg(count));
    if (!QDir(day).exists()) {
        QDir().mkpath(day);
        for (int n = 1; n <= count; ++n) {
            QFile file(day + QString::number(n) + QStringLiteral(".gif"));
            file.open(QIODevice::WriteOnly);
        }
    }
    return day;
}

void fillAndSortADay(benchmark::State& state) {
    const QString day = dayOfNames(static_cast<int>(state.range(0)));
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        list.addItems(archivedMapNames(day, false));
    }
    state.SetComplexityN(state.range(0));
}

QString frameFile(bool jpeg) {
    const QString path = workFolder()->filePath(jpeg ? QStringLiteral("frame.jpg") : QStringLiteral("frame.gif"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(jpeg ? standin::sampleJpeg(1000, 500) : standin::sampleGif(1000, 500));
    }
    return path;
}

void decodeAndShowAFrame(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QString path = frameFile(jpeg);
    PictureView view(QStringLiteral("Image3"));
    view.resize(760, 420);
    for (auto _ : state)
        view.setPicture(decodeArchivedMap(path, jpeg));
    state.SetLabel(jpeg ? "JPEG 1000x500" : "GIF 1000x500");
}

// The baseline: a plain decode of the same file, nothing shown.
void plainDecode(benchmark::State& state) {
    const bool jpeg = state.range(0) == 1;
    const QString path = frameFile(jpeg);
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(path));
    state.SetLabel(jpeg ? "JPEG 1000x500" : "GIF 1000x500");
}
} // namespace

BENCHMARK(fillAndSortADay)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(decodeAndShowAFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(plainDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
