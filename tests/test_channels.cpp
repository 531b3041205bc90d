// Every channel driven as a controller, without a window: calls in, signals out (QSignalSpy), against the
// test server. The window's own tests drive the same channels through their tabs.
#include "LocalHttpServer.h"
#include "PictureMakers.h"
#include "alerts/PopupNote.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/Paths.h"
#include "feeds/CencAddresses.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "reference/ChartCache.h"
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
#include <optional>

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

    // On today's source the feed's request stands for the probe and the map drawn from the catalogue takes a
    // download's steps: the baseline, then a changed map archived with the alarm. The Parts' address is never
    // asked; with nothing to draw the refresh ends quietly.
    void aStationOnItsFeedArchivesTheMapItDraws_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("feedPath");
        QTest::newRow("IRIS drawn") << 1 << "/earthquakes/feed/v1.0/summary/2.5_day.geojson";
        QTest::newRow("USGS") << 2 << "/earthquakes/feed/v1.0/summary/2.5_day.geojson";
        QTest::newRow("EMSC") << 3 << "/fdsnws/event/1/query";
    }
    void aStationOnItsFeedArchivesTheMapItDraws() {
        QFETCH(int, number);
        QFETCH(QString, feedPath);
        const StationConstants& constants = stationConstants(number);
        HostSettings::setSource(constants.sourcedTab, ContentSource::Feed);
        HostSettings::setFeed(constants.feed, QStringLiteral("http://") + server->hostPort());
        server->setRoute(feedPath, answer("{}"));
        const QByteArray map = number == 3 ? sampleJpeg(40, 20) : sampleGif(40, 20);
        std::optional<QByteArray> drawn = map;
        StationChannel channel(constants);
        channel.setMapDrawer([&drawn] { return drawn; });
        QObject::connect(&channel, &Channel::logLine, this, [this](const QString& line) { events << line; });
        QSignalSpy maps(&channel, &StationChannel::mapReady);
        channel.setMonitoring(true, 5);
        waitIdle(channel);
        channel.findChild<QTimer*>(QString::fromLatin1(constants.timer))->stop(); // refreshed by hand
        QCOMPARE(maps.size(), 1);

        drawn = padded(map, 10);
        events.clear();
        channel.refresh();
        waitIdle(channel);
        QCOMPARE(maps.size(), 2);
        const QString extension = QString::fromLatin1(constants.extension);
        QVERIFY(QFile::exists(env->path(QStringLiteral("temp/%1/20110320/2%2").arg(number).arg(extension))));
        QVERIFY(events.contains(QStringLiteral("[%1]").arg(number) + QString::fromUtf8(constants.changeLine) + clock()));
        QCOMPARE(server->requestCount(feedPath), 2);
        QCOMPARE(server->requestCount(QString::fromLatin1(constants.probePath)), 0);

        drawn.reset();
        channel.refresh();
        waitIdle(channel);
        QCOMPARE(maps.size(), 2);
    }

    // A service that has dropped its map (404, 410, or a page in its place) is said once, after three
    // refreshes in a row, on the tab whose map can be drawn instead; a picture starts the count again.
    void aMapThatIsNoLongerServedIsSaidOnce() {
        server->setRoute(QStringLiteral("/seismon/"), answer("ok"));
        const QString mapPath = QStringLiteral("/seismon/views/eveday/imgs/topMap.eveday.gif");
        StationChannel channel(stationConstants(1));
        QSignalSpy log(&channel, &Channel::logLine);
        const auto refreshWith = [&](const Response& response) {
            server->setRoute(mapPath, response);
            channel.refresh();
            waitIdle(channel);
        };
        const auto notices = [&log] {
            return texts(log).filter(QStringLiteral("IrisSource=feed")).size();
        };
        refreshWith(answer("", 404));
        refreshWith(answer("", 410));
        QCOMPARE(notices(), 0);
        refreshWith(answer("", 500)); // a service in trouble says nothing of the map
        refreshWith(answer("<html>页面不存在</html>"));
        QCOMPARE(notices(), 1);
        refreshWith(answer("", 404));
        QCOMPARE(notices(), 1);
        refreshWith(answer(sampleGif(40, 20)));
        for (int i = 0; i < 3; ++i)
            refreshWith(answer("", 404));
        QCOMPARE(notices(), 2);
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

    // The quick reports, the China map page and a chart on today's sources: the feed's request stands for
    // the probe, what the catalogue gives takes the steps of a download; a feed that cannot be had is busy.
    void theCencPagesAndAChartOnTodaysSources() {
        for (const auto tab : {SourcedTab::Ceic, SourcedTab::SpaceWeather})
            HostSettings::setSource(tab, ContentSource::Feed);
        HostSettings::setFeed(Feed::Cenc, QStringLiteral("http://") + server->hostPort());
        HostSettings::setFeed(Feed::SpaceWeather, QStringLiteral("http://") + server->hostPort());
        const QString cencApi = QString::fromLatin1(cencCataloguePath); // the probe: the site read now
        server->setRoute(cencApi, answer(R"({"message":"","code":0,"data":[]})"));
        server->setRoute(QStringLiteral("/json/solar-cycle/swpc_observed_ssn.json"), answer("[]"));

        QuickReportChannel reports;
        reports.setPageBuilder([] { return QStringLiteral("<html><head></head><body>四川 5.1</body></html>"); });
        QSignalSpy ready(&reports, &QuickReportChannel::pageReady);
        reports.refresh();
        waitIdle(reports);
        QCOMPARE(ready.size(), 1);
        QVERIFY(fromGbk(env->readFile(QStringLiteral("temp/temp.htm"))).contains(QStringLiteral("四川 5.1")));
        QCOMPARE(server->requestCount(QStringLiteral("/m/list.jsp")), 0);

        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"), "<html><script><|--ABC--|></script></html>");
        ChinaMapPage page;
        page.loadTemplate();
        QuakeEvent quake;
        quake.source = Source::Cenc;
        quake.time = QDateTime(QDate(2011, 3, 20), QTime(2, 0), Qt::UTC);
        quake.latitude = 29.59;
        quake.longitude = 102.08;
        quake.magnitude = 6.8;
        quake.place = QStringLiteral("四川甘孜州泸定县'</script>");
        page.setReportList([quake] { return QList<QuakeEvent>{quake}; });
        QSignalSpy pageReady(&page, &ChinaMapPage::pageReady);
        page.refresh();
        QTRY_COMPARE(pageReady.size(), 1);
        page.viewLoaded();
        QString map;
        readUtf8Text(pageReady.first().first().toUrl().toLocalFile(), map);
        QVERIFY2(map.contains(QStringLiteral("addQuake(102.080,29.590,6.8,'四川甘孜州泸定县\\'\\x3c/script>")), qPrintable(map));

        SpaceWeatherChart chart(1);
        chart.setChartDrawer([] { return samplePng(31, 20); });
        QSignalSpy charts(&chart, &SpaceWeatherChart::chartReady);
        chart.refresh();
        waitIdle(chart);
        QCOMPARE(charts.size(), 1);
        QCOMPARE(cachedChart(FileNames::HeiZiChart).width(), 31);
        QCOMPARE(server->requestCount(QStringLiteral("/ssn.jsp")), 0);

        server->setRoute(cencApi, answer("", 503));
        QSignalSpy balloons(&reports, &Channel::busyBalloonRequested);
        reports.refresh();
        waitIdle(reports);
        QCOMPARE(balloons.size(), 1);
        QCOMPARE(ready.size(), 1);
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
