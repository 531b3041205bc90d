// A simulated day: the real window with all four channels monitored at short periods against the local
// stand-in for the remote services, faults injected along the way, on a clock that crosses midnight.
#include "SimulatedServices.h"
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "base/Paths.h"
#include "support/GuiFixture.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::sim::SimulatedServices;
using Fault = SimulatedServices::Fault;

namespace {

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// A station's archive in the order it was written: day folders by day, files by number.
struct ArchivedMap {
    QString day;
    int number;
    QByteArray bytes;
};
} // namespace

class TestSimulatedDay : public QObject {
    Q_OBJECT

    std::unique_ptr<test::GuiFixture> gui;
    test::TestEnvironment* env = nullptr;
    std::unique_ptr<SimulatedServices> sim;

    QList<ArchivedMap> archive(int station) const {
        QList<ArchivedMap> maps;
        const QDir root(env->path(QStringLiteral("temp/%1").arg(station)));
        QStringList days = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& day : days) {
            QStringList names = QDir(root.filePath(day)).entryList(QDir::Files);
            QList<int> numbers;
            for (const QString& name : names)
                numbers << QFileInfo(name).completeBaseName().toInt();
            std::sort(numbers.begin(), numbers.end());
            for (int n : numbers) {
                QFile file(root.filePath(day) + QStringLiteral("/%1%2").arg(n).arg(station == 3 ? u".jpg" : u".gif"));
                file.open(QIODevice::ReadOnly);
                maps.append({day, n, file.readAll()});
            }
        }
        return maps;
    }
    int logCount(const QString& text) const {
        return static_cast<int>(
            gui->find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->toPlainText().count(text));
    }
    int balloonsSaying(const QString& text) const {
        return static_cast<int>(std::count_if(gui->balloons.begin(), gui->balloons.end(),
                                              [&text](const BalloonMessage& b) { return b.text == text; }));
    }
    // Runs the event loop for a while of real time.
    static void run(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private Q_SLOTS:
    void aDayOfMonitoring() {
        gui = std::make_unique<test::GuiFixture>();
        env = &gui->env;
        sim = std::make_unique<SimulatedServices>();
        QVERIFY(HostSettings::applyIni(sim->hostsIni()).isEmpty());
        setDefaultTransferLimitsForTests({300, 1500, 64LL << 20});
        Clock::setTimeScaleForTests(0.001); // a minute in 60 ms
        Clock::setRunningClockForTests(QDateTime(QDate(2026, 12, 16), QTime(21, 30)));

        gui->start();
        const test::MonitorTab stations[3] = {gui->station(1), gui->station(2), gui->station(3)};
        const test::MonitorTab info = gui->quickReports();
        stations[0].period->setCurrentText(QStringLiteral("3"));
        for (const test::MonitorTab& station : stations)
            station.monitor->setChecked(true);
        info.monitor->setChecked(true);
        sim->startChanging(250);

        // The window's responsiveness: the longest gap between ticks of a 20 ms timer.
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 longestGap = 0;
        QTimer pulse;
        connect(&pulse, &QTimer::timeout, this, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        pulse.start(20);
        // The rings on the maps: every station shows some, each around one of the stand-in's quakes.
        QSet<int> ringedStations;
        int ringsAwayFromQuakes = 0;
        QTimer rings;
        connect(&rings, &QTimer::timeout, this, [&] {
            for (int i = 0; i < 3; ++i) {
                for (const QRect& ring : stations[i].map->changes()) {
                    ringedStations.insert(i + 1);
                    bool onAQuake = false;
                    for (int n = 1; n <= sim->version(); ++n)
                        onAQuake = onAQuake || ring.contains(SimulatedServices::quakeDot(n).center());
                    ringsAwayFromQuakes += !onAQuake;
                }
            }
        });
        rings.start(50);

        // The faults, at their moments of real time.
        const QString usgsMap = SimulatedServices::stationMapPath(2);
        const QString emscMap = SimulatedServices::stationMapPath(3);
        const QString irisProbe = SimulatedServices::stationProbePath(1);
        bool station1StoppedAtItsProbeFailure = false;
        bool clockTickedDuringStall = false;
        QString clockBeforeStall;
        QTimer::singleShot(3000, this, [&] { sim->setFault(usgsMap, Fault::ServerError500); });
        QTimer::singleShot(4500, this, [&] { sim->setFault(usgsMap, Fault::None); });
        QTimer::singleShot(6000, this, [&] {
            sim->setFault(emscMap, Fault::Stalled);
            clockBeforeStall = gui->status(2);
        });
        QTimer::singleShot(7500, this, [&] {
            clockTickedDuringStall = gui->status(2) != clockBeforeStall;
            sim->setFault(emscMap, Fault::None);
        });
        QTimer::singleShot(9000, this, [&] { sim->setFault(irisProbe, Fault::NotFound404); });
        QTimer::singleShot(10500, this, [&] {
            station1StoppedAtItsProbeFailure = !stations[0].monitor->isChecked() && !stations[0].timer->isActive() &&
                                               stations[0].timer->interval() == 0;
            sim->setFault(irisProbe, Fault::None);
            stations[0].monitor->setChecked(true); // the user switches it on again
        });
        QTimer::singleShot(11500, this, [&] { sim->setFault(QStringLiteral("/index.jsp"), Fault::InvalidUtf8); });
        QTimer::singleShot(13000, this, [&] { sim->setFault(QStringLiteral("/index.jsp"), Fault::None); });
        // Station 2 sends a page instead of its map, and the user leaves the error box open to the end.
        int usgsRequestsAtPage = 0;
        int usgsRequestsWhileBoxOpen = -1;
        qsizetype usgsMapsAtPageEnd = 0;
        QTimer::singleShot(13500, this, [&] {
            MessageBoxes::setAnswerDelayForTests(60'000);
            sim->setFault(usgsMap, Fault::NotAnImage);
            usgsRequestsAtPage = sim->requestCount(usgsMap);
        });
        QTimer::singleShot(14700, this, [&] {
            sim->setFault(usgsMap, Fault::None);
            usgsMapsAtPageEnd = archive(2).size();
        });
        QTimer::singleShot(16000, this, [&] { sim->setFault(SimulatedServices::stationMapPath(1), Fault::CutShort); });
        QTimer::singleShot(17000, this, [&] { sim->setFault(SimulatedServices::stationMapPath(1), Fault::None); });
        QTimer::singleShot(18000, this, [&] { sim->setFault(usgsMap, Fault::Huge); });
        QTimer::singleShot(19000, this, [&] { sim->setFault(usgsMap, Fault::None); });

        run(6000);
        const long warmKb = residentKilobytes();
        run(16000);
        const long endKb = residentKilobytes();
        // Read at the end of the run, not from a timer: a long single-shot timer may fire up to 5 % late.
        if (MessageBoxes::openBoxes() == 1)
            usgsRequestsWhileBoxOpen = sim->requestCount(usgsMap) - usgsRequestsAtPage;

        // Stop, and let every running refresh end.
        for (const test::MonitorTab& station : stations)
            station.monitor->setChecked(false);
        info.monitor->setChecked(false);
        QTRY_VERIFY(stations[0].refresh->isEnabled() && stations[1].refresh->isEnabled() &&
                    stations[2].refresh->isEnabled() && info.refresh->isEnabled());
        QVERIFY2(Clock::now().date() == QDate(2026, 12, 17), "the clock crossed midnight");

        const char* voices[3] = {"YuYin_1.wav", "YuYin_2.wav", "YuYin_3.wav"};
        for (int station = 1; station <= 3; ++station) {
            const QList<ArchivedMap> maps = archive(station);
            QVERIFY2(maps.size() >= 24,
                     qPrintable(QStringLiteral("station %1: %2 maps").arg(station).arg(maps.size())));
            // Both days, each numbered 1, 2, 3, … without gaps.
            QSet<QString> days;
            QHash<QString, int> expectedNext;
            for (const ArchivedMap& map : maps) {
                days.insert(map.day);
                QCOMPARE(map.number, expectedNext.value(map.day, 1));
                expectedNext[map.day] = map.number + 1;
            }
            QCOMPARE(days, (QSet<QString>{QStringLiteral("20261216"), QStringLiteral("20261217")}));
            // Every archive is a change, and holds exactly what the service sent at one version.
            for (qsizetype i = 0; i < maps.size(); ++i) {
                if (i > 0)
                    QVERIFY(maps[i].bytes.size() != maps[i - 1].bytes.size());
                if (maps[i].bytes.startsWith("<html>"))
                    continue; // the non-image the station sent during its fault
                const int version = static_cast<int>(maps[i].bytes.size()) - (station == 3 ? 60'000 : 80'000);
                QCOMPARE(maps[i].bytes, sim->stationMap(station, version));
            }
            // Archived exactly once per save line; an alarm for every change after the first.
            const QString tag = QStringLiteral("[%1]").arg(station);
            QCOMPARE(logCount(tag + QStringLiteral("快照数据保存成功...")), maps.size());
            QCOMPARE(gui->sounds.count(QString::fromLatin1(voices[station - 1])), maps.size() - 1);
            QCOMPARE(logCount(tag + QStringLiteral("国际地震")), maps.size() - 1);
        }
        // Station 2's non-image was archived and then reported in one box, and logged; the huge body was
        // refused. The box stayed open, and the channel kept its schedule: about every 600 ms.
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QVERIFY(logCount(QStringLiteral("[2]") + MessageBoxes::shown().first().text) >= 1);
        QVERIFY2(usgsRequestsWhileBoxOpen >= 6, qPrintable(QString::number(usgsRequestsWhileBoxOpen)));
        QVERIFY2(archive(2).size() >= usgsMapsAtPageEnd + 6,
                 qPrintable(QStringLiteral("%1 -> %2").arg(usgsMapsAtPageEnd).arg(archive(2).size())));

        // Monitoring stopped exactly when station 1's probe failed, with one balloon.
        QVERIFY(station1StoppedAtItsProbeFailure);
        QCOMPARE(balloonsSaying(QStringLiteral("地震国际数据服务器繁忙暂时不能访问...")), 1);
        QCOMPARE(balloonsSaying(QStringLiteral("地震国际数据服务器[美国]繁忙暂时不能访问...")), 0);

        // The quick reports: a baseline, then an alarm for every change; the broken page changed nothing.
        const int changes = logCount(QStringLiteral("[3]中国地震数据发生变化 时间:"));
        QVERIFY2(changes >= 12, qPrintable(QString::number(changes)));
        QCOMPARE(gui->sounds.count(QStringLiteral("YuYin_Info.wav")), changes);
        QVERIFY2(logCount(QStringLiteral("[3]数据保存失败...")) >= 1,
                 qPrintable(QStringLiteral("%1 refreshes, %2 saved, monitor %3")
                                .arg(logCount(QStringLiteral("[3]正在加载数据...")))
                                .arg(logCount(QStringLiteral("[3]数据保存成功...")))
                                .arg(gui->balloons.size())));
        QVERIFY(balloonsSaying(QStringLiteral("国内数据服务器繁忙暂时不能访问...")) >= 1);

        QCOMPARE(ringedStations, (QSet<int>{1, 2, 3}));
        QCOMPARE(ringsAwayFromQuakes, 0);

        // The window kept working through the stalls, and memory did not grow with the run.
        QVERIFY(clockTickedDuringStall);
        // The longest pause is printed, not checked: on a shared machine it measures the machine's load.
        QVERIFY2(endKb - warmKb < 30 * 1024, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(warmKb).arg(endKb)));
        qInfo(
            "station maps archived: %lld %lld %lld; quick-report alarms %d; longest gap %lld ms; memory %ld -> %ld kB",
            static_cast<long long>(archive(1).size()), static_cast<long long>(archive(2).size()),
            static_cast<long long>(archive(3).size()), changes, static_cast<long long>(longestGap), warmKb, endKb);
    }

    void cleanupTestCase() {
        gui->closeWindow();
        sim.reset();
        gui.reset();
    }
};

QTEST_MAIN(TestSimulatedDay)
#include "test_simulated_day.moc"
