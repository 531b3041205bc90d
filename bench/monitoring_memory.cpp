// Memory over hours of monitoring, simulated at speed: all four channels monitored against the local
// stand-in, whose maps and list change every simulated minute. Prints the resident memory right after
// start-up (the baseline, same run), after every hour with the maps archived so far, and the growth per
// archived map after the first hour (which starts the browser engine).
// Run: cmake --build build --target velmora_memory_bench &&
//      QT_QPA_PLATFORM=offscreen build/bench/velmora_memory_bench [hours, default 1] [--stations-only]
// --stations-only leaves the quick reports, and with them the browser engine, unmonitored.
#include "SimulatedServices.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "support/GuiFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cstdio>

using namespace velmora;

namespace {
long statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+)"))
                                          .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

int archivedMaps(const test::TestEnvironment& env) {
    int count = 0;
    for (int station = 1; station <= 3; ++station) {
        QDirIterator files(env.path(QStringLiteral("temp/%1").arg(station)), QDir::Files, QDirIterator::Subdirectories);
        for (; files.hasNext(); files.next())
            ++count;
    }
    return count;
}

void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool stationsOnly = arguments.contains(QStringLiteral("--stations-only"));
    const int hours = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 1;
    test::GuiFixture gui; // sounds and balloons recorded, not played
    const test::TestEnvironment& env = gui.env;
    sim::SimulatedServices services;
    HostSettings::applyIni(services.hostsIni());
    const double scale = 0.001; // an hour in 3.6 seconds
    Clock::setTimeScaleForTests(scale);
    Clock::setRunningClockForTests(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));

    gui.start();
    runFor(500);
    const long baseline = statusKilobytes("VmRSS");

    const test::MonitorTab stations[3] = {gui.station(1), gui.station(2), gui.station(3)};
    const test::MonitorTab info = gui.quickReports();
    stations[0].period->setCurrentText(QStringLiteral("3"));
    for (const test::MonitorTab& station : stations)
        station.monitor->setChecked(true);
    if (!stationsOnly)
        info.monitor->setChecked(true);
    services.startChanging(static_cast<int>(60'000 * scale)); // a change every simulated minute
    const int hourMs = static_cast<int>(3'600'000 * scale);

    std::printf("hour  archived maps  log lines  resident MB\n");
    long firstHour = 0;
    int archivedAtFirstHour = 0;
    for (int hour = 1; hour <= hours; ++hour) {
        runFor(hourMs);
        // What the fixture recorded is the bench's, not the program's: dropped before each reading.
        gui.events.clear();
        gui.sounds.played.clear();
        gui.balloons.clear();
        const long resident = statusKilobytes("VmRSS");
        const int archived = archivedMaps(env);
        if (hour == 1) {
            firstHour = resident;
            archivedAtFirstHour = archived;
        }
        std::printf("%4d  %13d  %9d  %11.1f\n", hour, archived,
                    gui.find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->blockCount(), resident / 1024.0);
        std::fflush(stdout);
    }
    const long after = statusKilobytes("VmRSS");
    for (const test::MonitorTab& station : stations)
        station.monitor->setChecked(false);
    info.monitor->setChecked(false);

    std::printf("simulated hours: %d, %d changes served\n", hours, services.version() - 1);
    std::printf("resident after start-up (baseline)  %8.1f MB\n", baseline / 1024.0);
    std::printf("resident after the first hour       %8.1f MB\n", firstHour / 1024.0);
    std::printf("resident at the end                 %8.1f MB\n", after / 1024.0);
    if (hours > 1)
        std::printf("growth per archived map after the first hour  %6.2f kB\n",
                    double(after - firstHour) / std::max(1, archivedMaps(env) - archivedAtFirstHour));
    std::printf("peak resident                       %8.1f MB\n", statusKilobytes("VmHWM") / 1024.0);
    return 0;
}
