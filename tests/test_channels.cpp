// Every channel driven as a controller, without a window: calls in, signals out (QSignalSpy), against the
// test server. The window's own tests drive the same channels through their tabs.
#include "LocalHttpServer.h"
#include "PictureMakers.h"
#include "alerts/PopupNote.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "reference/SpaceWeatherChart.h"
#include "replay/ReplayPlayer.h"
#include "stations/BigMapWindow.h"
#include "stations/StationChannel.h"
#include "support/Recorders.h"
#include "support/TestEnvironment.h"
#include "ui/MessageBoxes.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

namespace {
Response answer(const QByteArray& body, int status = 200) {
    Response response;
    response.status = status;
    response.body = body;
    return response;
}
QByteArray ceicHome(const QString& rows) {
    return (QStringLiteral("<html><head><title>中国地震台网</title><table>") + rows +
            QStringLiteral("</table><script>function showMap(){}</script></head><body></body></html>"))
        .toUtf8();
}
// Waits until the channel's refresh has ended.
void waitIdle(const Channel& channel) {
    QTRY_VERIFY_WITH_TIMEOUT(!channel.isBusy(), 60'000);
}
QStringList texts(const QSignalSpy& spy) {
    QStringList list;
    for (const QList<QVariant>& arguments : spy)
        list << arguments.first().toString();
    return list;
}
} // namespace

class TestChannels : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<LocalHttpServer> server;
    QStringList events;
    std::unique_ptr<RecordingSoundOutput> sounds;
    const QDateTime now{QDate(2011, 3, 20), QTime(10, 0, 0)};

    QString clock() const { return Clock::clockText(now); }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<LocalHttpServer>();
        sounds = std::make_unique<RecordingSoundOutput>(&events);
        setSoundOutputForTests(sounds.get());
        Clock::setNowForTests([this] { return now; });
        Clock::setTimeScaleForTests(0.001);
        for (const Service service : {Service::Iris, Service::Usgs, Service::Emsc, Service::Ceic, Service::SpaceWeather})
            HostSettings::set(service, server->hostPort());
    }
    void cleanup() {
        closePopupNotes();
        server.reset();
        events.clear();
        env.reset(); // every seam back
    }

    // The three stations run one procedure with their constants: the same signals in the same order.
    void aStationRefreshSaysEachStepBySignal_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("mapPath");
        QTest::newRow("station 1") << 1 << "/seismon/views/eveday/imgs/topMap.eveday.gif";
        QTest::newRow("station 2") << 2 << "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif";
        QTest::newRow("station 3") << 3 << "/imgs/h_world.jpg";
    }
    void aStationRefreshSaysEachStepBySignal() {
        QFETCH(int, number);
        QFETCH(QString, mapPath);
        const QByteArray map = number == 3 ? sampleJpeg(40, 20) : sampleGif(40, 20);
        server->setRoute(QString::fromLatin1(stationConstants(number).probePath), answer("ok"));
        server->setRoute(mapPath, answer(map));
        StationChannel channel(stationConstants(number));
        QSignalSpy busy(&channel, &Channel::busyChanged);
        QSignalSpy status(&channel, &Channel::statusChanged);
        QSignalSpy log(&channel, &Channel::logLine);
        QSignalSpy maps(&channel, &StationChannel::mapReady);
        QSignalSpy state(&channel, &StationChannel::stateChanged);

        channel.refresh();
        QVERIFY(channel.isBusy()); // the refresh goes on from the event loop
        QVERIFY(maps.isEmpty());
        waitIdle(channel);

        const QString tag = QStringLiteral("[%1]").arg(number);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(maps.size(), 1);
        QCOMPARE(maps.first().first().value<QImage>().size(), QSize(40, 20));
        QCOMPARE(texts(log), (QStringList{QString(38, u'-'), tag + QStringLiteral("请稍候正在加载数据...") + clock(),
                                          tag + QStringLiteral("特征码:20110320100000"),
                                          tag + QStringLiteral("快照数据不需要保存...") + clock(),
                                          tag + QStringLiteral("数据加载成功") + clock()}));
        QCOMPARE(texts(status).last(), tag + QStringLiteral("数据加载成功") + clock());
        QCOMPARE(channel.state().current, QString::number(map.size()));
        QCOMPARE(state.size(), 1);
        QVERIFY(!QDir(env->path(QStringLiteral("temp/%1").arg(number))).exists()); // not monitored: no archive
    }

    // Monitoring archives the baseline, then a changed map with the sound pair, the note and the log line, in
    // that order, and the schedule starts once the first refresh has ended.
    void monitoringArchivesAndAlarmsInOrder() {
        server->setRoute(QStringLiteral("/seismon/"), answer("ok"));
        const QString mapPath = QStringLiteral("/seismon/views/eveday/imgs/topMap.eveday.gif");
        server->setRoute(mapPath, answer(sampleGif(40, 20)));
        StationChannel channel(stationConstants(1));
        QObject::connect(&channel, &Channel::logLine, this, [this](const QString& line) { events << line; });
        auto* timer = channel.findChild<QTimer*>(QStringLiteral("Timer_1_Refresh"));
        QVERIFY(timer);
        channel.setMonitoring(true, 5);
        QVERIFY(!timer->isActive()); // not before the first refresh ended
        waitIdle(channel);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), Clock::scaledMs(5 * 60'000));
        QVERIFY(channel.state().armed);
        timer->stop(); // the test refreshes by hand

        events.clear();
        server->setRoute(mapPath, answer(padded(sampleGif(40, 20), 10)));
        QSignalSpy maps(&channel, &StationChannel::mapReady);
        channel.refresh();
        waitIdle(channel);
        QCOMPARE(events, (QStringList{QString(38, u'-'), QStringLiteral("[1]请稍候正在加载数据...") + clock(),
                                      QStringLiteral("[1]特征码:20110320100000"),
                                      QStringLiteral("[1]快照数据保存成功...") + clock(),
                                      QStringLiteral("sound BaoJing.WAV"), QStringLiteral("sound YuYin_1.wav"),
                                      QStringLiteral("[1]国际地震数据发生变化 时间:") + clock(),
                                      QStringLiteral("[1]数据加载成功") + clock()}));
        QCOMPARE(maps.size(), 1);
        QVERIFY(QFile::exists(env->path(QStringLiteral("temp/1/20110320/2.gif"))));
    }

    // A probe that fails stops the channel's own monitoring and reports the busy service; a second refresh
    // while one runs is ignored; a step that throws reports its error and still ends the run.
    void unreachableBusyAndBrokenRefreshes() {
        server->setRoute(QStringLiteral("/earthquakes/"), answer("", 503));
        StationChannel channel(stationConstants(2));
        QSignalSpy stopped(&channel, &MonitoredChannel::monitoringStopped);
        QSignalSpy balloons(&channel, &Channel::busyBalloonRequested);
        channel.setMonitoring(true, 10);
        waitIdle(channel);
        QCOMPARE(stopped.size(), 1);
        QVERIFY(!channel.isMonitoring());
        QCOMPARE(texts(balloons), QStringList{QStringLiteral("地震国际数据服务器[美国]繁忙暂时不能访问...")});
        QVERIFY(!channel.findChild<QTimer*>(QStringLiteral("Timer_2_Refresh"))->isActive());

        server->setRoute(QStringLiteral("/earthquakes/"), answer("ok"));
        Response slow = answer("<html>not a map</html>");
        slow.delayMs = 200;
        server->setRoute(QStringLiteral("/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif"), slow);
        QSignalSpy busy(&channel, &Channel::busyChanged);
        bool secondEnded = false;
        channel.refresh();
        channel.refresh([&secondEnded] { secondEnded = true; });
        QVERIFY(secondEnded); // ignored: ended at once
        waitIdle(channel);
        QCOMPARE(busy.size(), 2);
        QCOMPARE(server->requestCount(QStringLiteral("/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif")), 1);
        QCOMPARE(MessageBoxes::shown().size(), 1); // the map did not decode
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
    }

    // The quick reports: the reduced page, its signature and the page to show; no page: the busy report.
    void theQuickReportChannel() {
        server->setRoute(QStringLiteral("/m/list.jsp"), answer("ok"));
        server->setRoute(QStringLiteral("/index.jsp"), answer(ceicHome(QStringLiteral("<tr><td>四川</td></tr>"))));
        QuickReportChannel channel;
        QSignalSpy reduced(&channel, &QuickReportChannel::pageReduced);
        QSignalSpy ready(&channel, &QuickReportChannel::pageReady);
        QSignalSpy state(&channel, &QuickReportChannel::stateChanged);
        QSignalSpy log(&channel, &Channel::logLine);
        channel.refresh();
        waitIdle(channel);
        QCOMPARE(reduced.size(), 1);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().toUrl(), QUrl::fromLocalFile(inTempDir(FileNames::QuickReportPage)));
        QVERIFY(!state.isEmpty());
        QCOMPARE(texts(log).last(), QStringLiteral("[3]数据保存成功...") + clock());
        channel.viewLoaded();

        server->setRoute(QStringLiteral("/index.jsp"), answer("no head at all"));
        QSignalSpy balloons(&channel, &Channel::busyBalloonRequested);
        channel.refresh();
        waitIdle(channel);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(balloons.size(), 1);
        QCOMPARE(texts(log).last(), QStringLiteral("[3]数据保存失败...") + clock());
    }

    // The China map page's refresh lasts until the view reports the page loaded (or given up).
    void theChinaMapPageRunsUntilItsPageIsLoaded() {
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"), "\xEF\xBB\xBF<html><|--ABC--|></html>");
        server->setRoute(QStringLiteral("/m/list.jsp"), answer("ok"));
        server->setRoute(QStringLiteral("/index.jsp"), answer(ceicHome({})));
        ChinaMapPage page;
        QSignalSpy loaded(&page, &ChinaMapPage::templateLoaded);
        page.loadTemplate();
        QCOMPARE(loaded.size(), 1);
        QSignalSpy ready(&page, &ChinaMapPage::pageReady);
        QSignalSpy status(&page, &Channel::statusChanged);
        page.refresh();
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(page.isBusy());
        page.viewLoaded();
        QVERIFY(!page.isBusy());
        QCOMPARE(texts(status).last(), QStringLiteral("..."));
    }

    // A chart: its picture, then "..."; the enlarged map: a busy service answered in a box over its window.
    void aChartAndTheEnlargedMap() {
        server->setRoute(QStringLiteral("/ssn.jsp"), answer("ok"));
        server->setRoute(QStringLiteral("/pics/ssn.png"), answer(samplePng(31, 20)));
        SpaceWeatherChart chart(1);
        QSignalSpy charts(&chart, &SpaceWeatherChart::chartReady);
        QSignalSpy status(&chart, &Channel::statusChanged);
        chart.refresh();
        waitIdle(chart);
        QCOMPARE(charts.size(), 1);
        QCOMPARE(charts.first().first().value<QImage>().width(), 31);
        QCOMPARE(texts(status), (QStringList{QStringLiteral("请稍候正在加载数据..."), QStringLiteral("...")}));

        server->setRoute(QStringLiteral("/"), answer("", 503));
        QWidget window;
        BigMapChannel bigMap;
        bigMap.setBoxWindow(&window);
        QSignalSpy maps(&bigMap, &BigMapChannel::mapReady);
        bigMap.refresh();
        waitIdle(bigMap);
        QVERIFY(maps.isEmpty());
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("地震国际数据服务器繁忙请稍后再进行查询...")});
        QCOMPARE(MessageBoxes::shown().first().parent.data(), &window);
    }

    // The replay's values: the listed entries, the station by index, a play that shows every frame in order
    // and a stop request.
    void theReplayPlayer() {
        for (int n : {1, 2, 3, 10})
            env->writeFile(QStringLiteral("temp/2/20110320/%1.gif").arg(n), sampleGif(100 + n, 10));
        ReplayPlayer player;
        QSignalSpy listed(&player, &ReplayPlayer::entriesListed);
        QSignalSpy maps(&player, &ReplayPlayer::mapReady);
        QSignalSpy playing(&player, &ReplayPlayer::playingChanged);
        QVERIFY(!player.listDay(now.date())); // station 1 has no such day
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("系统没有该日期震况数据.")});
        player.chooseStation(1);
        QVERIFY(player.listDay(now.date()));
        QCOMPARE(player.entries(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                QStringLiteral("10")}));
        player.showEntry(3, now.date());
        QCOMPARE(maps.last().first().value<QImage>().width(), 110);

        maps.clear();
        player.play(now.date());
        QVERIFY(player.isPlaying());
        QTRY_VERIFY(!player.isPlaying());
        QList<int> widths;
        for (const QList<QVariant>& frame : maps)
            widths << frame.first().value<QImage>().width();
        QCOMPARE(widths, (QList<int>{101, 102, 103, 110}));

        maps.clear();
        QObject::connect(&player, &ReplayPlayer::mapReady, this, [&player, &maps] {
            if (maps.size() == 2)
                player.stop(); // during the second frame's wait
        });
        player.play(now.date());
        QTRY_VERIFY(!player.isPlaying());
        QCOMPARE(maps.size(), 2); // stopped after the frame it was showing
    }
};

QTEST_MAIN(TestChannels)
#include "test_channels.moc"
