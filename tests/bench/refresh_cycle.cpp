// One station refresh cycle on loopback (download, signature, archive, decode, show) beside a plain
// download of the same 100 KB map, measured in the same run. Prints the medians and their ratio.
// Run: cmake --build build --target velmora_refresh_bench && QT_QPA_PLATFORM=offscreen
// build/bench/velmora_refresh_bench
#include "PictureMakers.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "support/Awaited.h"
#include "support/GuiFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velmora;

namespace {
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 41;
    test::GuiFixture gui{Service::Iris};
    standin::LocalHttpServer& server = *gui.server;
    const QString mapPath = QStringLiteral("/seismon/views/eveday/imgs/topMap.eveday.gif");
    const QByteArray map = standin::sampleGif(300, 300);
    server.setRoute(QStringLiteral("/seismon/"), {});

    gui.start();
    const test::MonitorTab station = gui.station(1);
    station.playSound->setChecked(false); // archive every cycle, without the alarm's three seconds
    station.monitor->setChecked(true);

    std::vector<double> cycles;
    std::vector<double> downloads;
    for (int i = 0; i < runs; ++i) {
        standin::Response response;
        response.body = standin::padded(map, i % 2); // a changed size every time: every cycle archives
        server.setRoute(mapPath, response);
        QElapsedTimer clock;
        clock.start();
        station.refresh->click();
        test::GuiFixture::settle();
        cycles.push_back(clock.nsecsElapsed() / 1e6);

        clock.restart();
        test::downloaded(server.url(mapPath), gui.env.path(QStringLiteral("plain.gif")));
        downloads.push_back(clock.nsecsElapsed() / 1e6);
    }
    const double cycle = median(cycles);
    const double download = median(downloads);
    std::printf("map %lld bytes, %d runs\n", static_cast<long long>(map.size()), runs);
    std::printf("refresh cycle   median %8.2f ms\n", cycle);
    std::printf("plain download  median %8.2f ms\n", download);
    std::printf("ratio %.2f\n", cycle / download);
    return 0;
}
