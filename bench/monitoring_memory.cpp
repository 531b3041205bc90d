// Memory after an hour of monitoring, simulated at speed: all four channels monitored against the local
// stand-in, whose maps and list change every simulated minute. Prints the resident memory right after
// start-up (the baseline, same run) and after the hour.
// Run: cmake --build build --target velmora_memory_bench && QT_QPA_PLATFORM=offscreen build/bench/velmora_memory_bench
#include "SimulatedServices.h"
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "app/Form1.h"
#include "app/RightClickFilter.h"
#include "support/Clock.h"
#include "support/HostSettings.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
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

class Silent : public SoundOutput {
public:
    void play(const QString&) override {}
};

void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    test::TestEnvironment env;
    sim::SimulatedServices services;
    HostSettings::applyIni(services.hostsIni());
    const double scale = 0.001; // an hour in 3.6 seconds
    Clock::setTimeScaleForTests(scale);
    Clock::setRunningClockForTests(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    Silent silent;
    setSoundOutputForTests(&silent);
    setBalloonRecorderForTests([](const BalloonMessage&) {});

    RightClickFilter rightClicks;
    Form1 form(&rightClicks);
    form.show();
    runFor(500);
    const long baseline = statusKilobytes("VmRSS");

    form.station[0].period->setCurrentText(QStringLiteral("3"));
    for (StationControls& station : form.station)
        station.monitor->setChecked(true);
    form.info.monitor->setChecked(true);
    services.startChanging(static_cast<int>(60'000 * scale)); // a change every simulated minute
    const int hourMs = static_cast<int>(3'600'000 * scale);
    runFor(hourMs / 2);
    const long halfway = statusKilobytes("VmRSS");
    runFor(hourMs / 2);
    const long after = statusKilobytes("VmRSS");
    for (StationControls& station : form.station)
        station.monitor->setChecked(false);
    form.info.monitor->setChecked(false);

    std::printf("simulated hour: %d changes served\n", services.version() - 1);
    std::printf("resident after start-up (baseline)  %8.1f MB\n", baseline / 1024.0);
    std::printf("resident after half an hour         %8.1f MB\n", halfway / 1024.0);
    std::printf("resident after an hour              %8.1f MB\n", after / 1024.0);
    std::printf("growth over the second half hour    %8.1f MB\n", (after - halfway) / 1024.0);
    std::printf("peak resident                       %8.1f MB\n", statusKilobytes("VmHWM") / 1024.0);
    return 0;
}
