// A simulated day: the real window with all four channels monitored at short periods against the local
// stand-in for the remote services, faults injected along the way, on a clock that crosses midnight.
#include "SimulatedServices.h"
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "base/Paths.h"
#include "support/Awaited.h"
#include "support/GuiFixture.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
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
    // How many maps the station has archived: on the day given, or on any day.
    int archived(int station, const QString& day = QStringLiteral("*")) const {
        int count = 0;
        QDirIterator days(env->path(QStringLiteral("temp/%1").arg(station)), {day}, QDir::Dirs | QDir::NoDotAndDotDot);
        while (days.hasNext())
            count += static_cast<int>(QDir(days.next()).entryList(QDir::Files).size());
        return count;
    }
    int requests(const QString& path) const { return sim->requestCount(path); }

private Q_SLOTS:
    // Every fault is switched by what the stand-in has been asked so far and by what the window shows, never
    // at a moment of real time: a loaded machine makes the day slower, not different.
    void aDayOfMonitoring() {
        constexpr int hang = 120'000; // only ends a run that hangs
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
                        onAQuake = onAQuake || ring.contains(sim::quakeDot(i + 1, n).center());
                    ringsAwayFromQuakes += !onAQuake;
                }
            }
        });
        rings.start(50);

        const QString irisMap = SimulatedServices::stationMapPath(1);
        const QString usgsMap = SimulatedServices::stationMapPath(2);
        const QString emscMap = SimulatedServices::stationMapPath(3); // also its probe
        const QString irisProbe = SimulatedServices::stationProbePath(1);
        const QString homePage = QStringLiteral("/index.jsp");

        // Warmed up: every channel has archived or saved a few times.
        QTRY_VERIFY_WITH_TIMEOUT(archived(1) >= 3 && archived(2) >= 3 && archived(3) >= 3 &&
                                     logCount(QStringLiteral("[3]数据保存成功...")) >= 3,
                                 hang);
        const long warmKb = residentKilobytes();

        // Station 2's map fails with 500 for three requests.
        int from = requests(usgsMap);
        sim->setFault(usgsMap, Fault::ServerError500);
        QTRY_VERIFY_WITH_TIMEOUT(requests(usgsMap) >= from + 3, hang);
        sim->setFault(usgsMap, Fault::None);

        // Station 3 stalls until the clock has ticked while one of its stalled refreshes waits.
        from = requests(emscMap);
        int clockTicksInStalls = 0;
        const auto stallTicks = connect(gui->find<QTimer>(QStringLiteral("Timer_SysTem")), &QTimer::timeout, this, [&] {
            if (requests(emscMap) > from && !stations[2].refresh->isEnabled())
                ++clockTicksInStalls;
        });
        sim->setFault(emscMap, Fault::Stalled);
        QTRY_VERIFY_WITH_TIMEOUT(clockTicksInStalls >= 1, hang);
        sim->setFault(emscMap, Fault::None);
        disconnect(stallTicks);

        // Station 1's probe fails: its monitoring stops at once, with one balloon; the user switches it on again.
        sim->setFault(irisProbe, Fault::NotFound404);
        QTRY_VERIFY_WITH_TIMEOUT(!stations[0].monitor->isChecked(), hang);
        QVERIFY(!stations[0].timer->isActive());
        QCOMPARE(stations[0].timer->interval(), 0);
        sim->setFault(irisProbe, Fault::None);
        stations[0].monitor->setChecked(true);

        // Station 1's probe meets a server that accepts and says nothing: while it waits, a click on another tab
        // is answered at once. The probe then gives up and the user switches monitoring on again.
        sim->setFault(irisProbe, Fault::Slow);
        const int probes = requests(irisProbe);
        QTRY_VERIFY_WITH_TIMEOUT(requests(irisProbe) > probes && !stations[0].refresh->isEnabled(), hang);
        auto* tabs = gui->find<QTabWidget>(QStringLiteral("PageControl3"));
        const int otherTab = (tabs->currentIndex() + 1) % tabs->count();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(otherTab).center());
        QCOMPARE(tabs->currentIndex(), otherTab);
        QVERIFY(!stations[0].refresh->isEnabled()); // answered while the probe waits
        sim->setFault(irisProbe, Fault::None);
        QTRY_VERIFY_WITH_TIMEOUT(!stations[0].monitor->isChecked(), hang);
        stations[0].monitor->setChecked(true);

        // The centre's page is not UTF-8 until a refresh has failed to save it.
        sim->setFault(homePage, Fault::InvalidUtf8);
        QTRY_VERIFY_WITH_TIMEOUT(logCount(QStringLiteral("[3]数据保存失败...")) >= 1, hang);
        sim->setFault(homePage, Fault::None);

        // Station 2 sends a page instead of its map, and the user leaves the error box open to the end. The
        // channel keeps its schedule meanwhile: it goes on archiving.
        MessageBoxes::setAnswerDelayForTests(24 * 3'600'000);
        sim->setFault(usgsMap, Fault::NotAnImage);
        QTRY_VERIFY_WITH_TIMEOUT(MessageBoxes::openBoxes() == 1, hang);
        sim->setFault(usgsMap, Fault::None);
        const int usgsMapsAtPageEnd = archived(2);
        QTRY_VERIFY_WITH_TIMEOUT(archived(2) >= usgsMapsAtPageEnd + 6, hang);
        QCOMPARE(MessageBoxes::openBoxes(), 1);

        // Station 1's map is cut short, then station 2's announces more than the download cap, twice each.
        from = requests(irisMap);
        sim->setFault(irisMap, Fault::CutShort);
        QTRY_VERIFY_WITH_TIMEOUT(requests(irisMap) >= from + 2, hang);
        sim->setFault(irisMap, Fault::None);
        from = requests(usgsMap);
        sim->setFault(usgsMap, Fault::Huge);
        QTRY_VERIFY_WITH_TIMEOUT(requests(usgsMap) >= from + 2, hang);
        sim->setFault(usgsMap, Fault::None);

        // On past midnight, until every station has archived enough maps, some of them on the new day.
        const QString tomorrow = QStringLiteral("20261217");
        QTRY_VERIFY_WITH_TIMEOUT(archived(1, tomorrow) >= 3 && archived(2, tomorrow) >= 3 &&
                                     archived(3, tomorrow) >= 3 && archived(1) >= 24 && archived(2) >= 24 &&
                                     archived(3) >= 24 &&
                                     logCount(QStringLiteral("[3]中国地震数据发生变化 时间:")) >= 12,
                                 hang);
        const long endKb = residentKilobytes();
        QCOMPARE(MessageBoxes::openBoxes(), 1); // still open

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
                const int version = static_cast<int>(maps[i].bytes.size()) - SimulatedServices::mapBytes;
                QCOMPARE(maps[i].bytes, sim->stationMap(station, version));
            }
            // Archived exactly once per save line; an alarm for every change after the first.
            const QString tag = QStringLiteral("[%1]").arg(station);
            QCOMPARE(logCount(tag + QStringLiteral("快照数据保存成功...")), maps.size());
            QCOMPARE(gui->sounds.count(QString::fromLatin1(voices[station - 1])), maps.size() - 1);
            QCOMPARE(logCount(tag + QStringLiteral("国际地震")), maps.size() - 1);
        }
        // Station 2's non-image was archived and then reported in one box, and logged; the huge body was
        // refused.
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QVERIFY(logCount(QStringLiteral("[2]") + MessageBoxes::shown().first().text) >= 1);

        // One balloon for each of station 1's failed probes (the 404 and the silent server).
        QCOMPARE(balloonsSaying(QStringLiteral("地震国际数据服务器繁忙暂时不能访问...")), 2);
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

        // Memory did not grow with the run.
        QVERIFY2(endKb - warmKb < 30 * 1024, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(warmKb).arg(endKb)));
        qInfo("station maps archived: %lld %lld %lld; quick-report alarms %d; memory %ld -> %ld kB",
              static_cast<long long>(archive(1).size()), static_cast<long long>(archive(2).size()),
              static_cast<long long>(archive(3).size()), changes, warmKb, endKb);
    }

    // A stand-in that runs for days grows with neither its list nor the requests it answers.
    void theStandInStaysTheSameSize() {
        SimulatedServices services;
        const QString page = QString::fromUtf8(services.homePage(1000));
        QCOMPARE(page.count(QStringLiteral("<tr>")), SimulatedServices::listRows);
        QVERIFY(page.contains(QStringLiteral("<td>模拟地点1000</td>")));
        QVERIFY(page.contains(QStringLiteral("<td>模拟地点%1</td>").arg(1001 - SimulatedServices::listRows)));
        QCOMPARE(QString::fromUtf8(services.homePage(3)).count(QStringLiteral("<tr>")), 3);
    }

    // The stand-in as try-offline.sh starts it: its own process, no display, commands on standard input.
    void theStandInRunsAsItsOwnProgram() {
        QTemporaryDir folder;
        QProcess standIn;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1StringView(name));
        standIn.setProcessEnvironment(environment);
        const QString ini = folder.filePath(QStringLiteral("hosts.ini"));
        standIn.start(QStringLiteral(VELMORA_SIM), {QStringLiteral("--hosts-ini"), ini});
        QVERIFY(standIn.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(standIn.canReadLine() || standIn.state() != QProcess::Running, 30'000);
        const QString serving = QString::fromUtf8(standIn.readLine()).trimmed();
        QVERIFY2(serving.startsWith(QStringLiteral("velmora_sim serving on http://127.0.0.1:")),
                 qPrintable(serving + QString::fromUtf8(standIn.readAllStandardError())));
        QFile written(ini);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains(serving.section(u'/', 2).toUtf8()));

        TransferRequest request;
        request.url = serving.section(u' ', -1) + SimulatedServices::stationMapPath(1);
        request.limits = defaultTransferLimits();
        const TransferResult map = test::transferred(request);
        QVERIFY2(map.complete && map.status == 200, qPrintable(map.error));
        QVERIFY(!QImage::fromData(map.body).isNull());

        standIn.write("quit\n");
        QVERIFY(standIn.waitForFinished(30'000));
        QCOMPARE(standIn.exitStatus(), QProcess::NormalExit);
        QCOMPARE(standIn.exitCode(), 0);
    }

    // The try-out as scripts/try-offline.sh runs it, with a program in Velmora's place that ends when told: a
    // fault typed into the script's terminal reaches the stand-in, whose service then fails; closing the
    // program stops the stand-in and removes its hosts.ini.
    void aFaultTypedIntoTheTryOutReachesTheStandIn() {
        QTemporaryDir folder;
        QVERIFY(QFile::link(QStringLiteral(VELMORA_SIM), folder.filePath(QStringLiteral("velmora_sim"))));
        const QString closed = folder.filePath(QStringLiteral("closed"));
        QFile program(folder.filePath(QStringLiteral("velmora")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n").arg(closed).toUtf8());
        program.close();
        QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));

        QProcess tryOut;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELMORA_TRY_BUILD"), folder.path());
        environment.insert(QStringLiteral("VELMORA_TRY_SKIP_BUILD"), QStringLiteral("1"));
        tryOut.setProcessEnvironment(environment);
        tryOut.start(QStringLiteral("bash"), {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/try-offline.sh")});
        const QString ini = folder.filePath(QStringLiteral("hosts.ini"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(ini).size() > 0, 30'000);
        QFile written(ini);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString host = QString::fromUtf8(written.readAll()).section(QStringLiteral("IrisHost="), 1).section(u'\n', 0, 0);
        const auto probeStatus = [&host] {
            TransferRequest request;
            request.url = QStringLiteral("http://") + host + SimulatedServices::stationProbePath(1);
            request.limits = defaultTransferLimits();
            return test::transferred(request).status;
        };
        QCOMPARE(probeStatus(), 200L);

        tryOut.write("fault /seismon/ 404\n");
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += tryOut.readAllStandardOutput()).contains("fault 404 on /seismon/"), 30'000);
        QCOMPARE(probeStatus(), 404L);

        QFile(closed).open(QIODevice::WriteOnly);
        QVERIFY(tryOut.waitForFinished(30'000));
        QCOMPARE(tryOut.exitCode(), 0);
        QVERIFY(!QFile::exists(ini));
        QTRY_COMPARE_WITH_TIMEOUT(probeStatus(), 0L, 30'000); // the stand-in is gone
    }

    void cleanupTestCase() {
        gui->closeWindow();
        sim.reset();
        gui.reset();
    }
};

QTEST_MAIN(TestSimulatedDay)
#include "test_simulated_day.moc"
