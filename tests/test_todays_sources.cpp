// The tabs on today's sources, as a person uses them with the program's default sources (the IRIS tab on its
// map, every other tab on the feeds) against the stand-in: a new quake reaches the drawn maps, is archived,
// alarmed and replayed; a new report of the centre changes its pages and alarms once; the charts are drawn
// from the stand-in's series. The program's clock runs fast, so that minutes pass while nothing happens.
#include "SimulatedServices.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "drawing/QuakeMap.h"
#include "drawing/SpaceWeatherCharts.h"
#include "feeds/FeedsController.h"
#include "support/GuiFixture.h"
#include "ui/PictureView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::sim::SimulatedFeeds;
using velmora::sim::SimulatedServices;

namespace {
constexpr int hang = 120'000; // only ends a run that hangs

struct DrawnStation {
    int station;
    MapManner manner;
    Source source;
    const char* voice;
    const char* tempFile;
    const char* extension;
};
const DrawnStation drawnStations[2] = {
    {2, MapManner::Usgs, Source::Usgs, "YuYin_2.wav", "temp/temp_Usa.gif", ".gif"},
    {3, MapManner::Emsc, Source::Emsc, "YuYin_3.wav", "temp/temp_Europe.jpg", ".jpg"}};
} // namespace

class TestTodaysSources : public QObject {
    Q_OBJECT

    std::unique_ptr<test::GuiFixture> gui;
    std::unique_ptr<SimulatedServices> sim;

    void startOnDefaultSources(const QString& notFound = {}) {
        gui = std::make_unique<test::GuiFixture>();
        gui->env.installProgramData();
        sim = std::make_unique<SimulatedServices>();
        if (!notFound.isEmpty())
            sim->setFault(notFound, SimulatedServices::Fault::NotFound404);
        HostSettings::resetToDefaults(); // the sources a new user has
        QCOMPARE(HostSettings::applyIni(sim->hostsIni()), QStringList());
        QCOMPARE(contentSource(SourcedTab::Iris), ContentSource::Map);
        for (const auto tab : {SourcedTab::Usgs, SourcedTab::Emsc, SourcedTab::Ceic, SourcedTab::SpaceWeather})
            QCOMPARE(contentSource(tab), ContentSource::Feed);
        Clock::setTimeScaleForTests(0.002); // a minute in 120 ms
        Clock::setRunningClockForTests(QDateTime::currentDateTime());
        gui->env.writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"),
                           "<html><body><script><|--ABC--|></script><p><|--Time--|></p></body></html>");
        gui->start();
        gui->window().startTodaysSources();
    }
    QStringList archiveOf(int station, const char* extension) const {
        QStringList files;
        QDirIterator it(gui->env.path(QStringLiteral("temp/%1").arg(station)), {QStringLiteral("*") + QLatin1String(extension)},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        std::sort(files.begin(), files.end());
        return files;
    }
    int logCount(const QString& text) const {
        return int(gui->find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->toPlainText().count(text));
    }
    // Waits until each of the tabs (by their log tags) has refreshed `more` more times: minutes of the
    // program's clock pass meanwhile.
    void letRefreshesPass(const QStringList& tags, int more) {
        QList<int> from;
        for (const QString& tag : tags)
            from << logCount(tag + QStringLiteral("特征码:"));
        const auto passed = [&] {
            for (int i = 0; i < tags.size(); ++i)
                if (logCount(tags[i] + QStringLiteral("特征码:")) < from[i] + more)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(passed(), hang);
        gui->settle();
    }

private Q_SLOTS:
    void cleanup() {
        if (gui)
            gui->closeWindow();
        sim.reset();
        gui.reset();
    }

    // USGS and EMSC: the first map is the baseline; a new quake is drawn, archived as the next map of the
    // day with the station's alarm and a ring around it, and is in the day's replay. Minutes passing with no
    // new quake change no map.
    void aNewQuakeIsDrawnArchivedAlarmedAndReplayed() {
        startOnDefaultSources();
        const QStringList stations{QStringLiteral("[2]"), QStringLiteral("[3]")};
        for (const DrawnStation& s : drawnStations) {
            const test::MonitorTab tab = gui->station(s.station);
            tab.period->setCurrentIndex(0);
            tab.monitor->setChecked(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(archiveOf(2, ".gif").size() == 1 && archiveOf(3, ".jpg").size() == 1, hang);
        letRefreshesPass(stations, 3);
        for (const DrawnStation& s : drawnStations) {
            QCOMPARE(archiveOf(s.station, s.extension).size(), 1); // no quake, no change
            QCOMPARE(gui->sounds.count(QString::fromLatin1(s.voice)), 0);
        }

        sim->advance(); // quake 2: USGS, EMSC, GEOFON
        const SimulatedFeeds::Quake quake = *sim->feeds().quake(2);
        // The rings stay until the next map is shown: looked at as each new map comes.
        QHash<int, QList<QRect>> rings;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            for (const DrawnStation& s : drawnStations)
                if (const QList<QRect> shown = gui->station(s.station).map->changes(); !shown.isEmpty())
                    rings[s.station] = shown;
        });
        look.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(archiveOf(2, ".gif").size() == 2 && archiveOf(3, ".jpg").size() == 2, hang);
        letRefreshesPass(stations, 3);
        look.stop();
        for (const DrawnStation& s : drawnStations) {
            const QString tag = QStringLiteral("[%1]").arg(s.station);
            const QStringList archive = archiveOf(s.station, s.extension);
            QCOMPARE(archive.size(), 2);
            QVERIFY2(archive[1].endsWith(QStringLiteral("/2") + QLatin1String(s.extension)), qPrintable(archive[1]));
            QFile archived(archive[1]);
            QVERIFY(archived.open(QIODevice::ReadOnly));
            QCOMPARE(archived.readAll(), gui->env.readFile(QString::fromLatin1(s.tempFile)));
            QCOMPARE(gui->sounds.count(QString::fromLatin1(s.voice)), 1);
            QCOMPARE(logCount(tag + QStringLiteral("快照数据保存成功...")), 2);

            // A ring around the new quake, where the manner's projection puts it.
            QuakeEvent event;
            event.source = s.source;
            event.time = quake.time;
            event.latitude = quake.latitude;
            event.longitude = quake.longitude;
            event.magnitude = quake.magnitude;
            const auto symbol = quakeSymbol(s.manner, event, quake.time);
            QVERIFY(symbol);
            const QList<QRect> ringed = rings.value(s.station);
            QVERIFY2(std::any_of(ringed.begin(), ringed.end(),
                                 [&](const QRect& ring) { return ring.contains(symbol->centre.toPoint()); }),
                     qPrintable(tag));
        }

        // The replay tab lists the day's two USGS maps and shows the new one.
        gui->showPage(QStringLiteral("TabSheet14"));
        gui->find<QComboBox>(QStringLiteral("ComboBoxClass"))->setCurrentIndex(1);
        gui->find<QDateEdit>(QStringLiteral("DateTimePicker1"))->setDate(Clock::today());
        gui->find<QPushButton>(QStringLiteral("Button12"))->click();
        auto* images = gui->find<QListWidget>(QStringLiteral("ListBox_ImagesList"));
        QCOMPARE(images->count(), 2);
        QCOMPARE(images->item(1)->text(), QStringLiteral("2"));
        images->setCurrentRow(1);
        auto* shown = gui->find<PictureView>(QStringLiteral("Image3"));
        QVERIFY(shown->hasPicture());
        QCOMPARE(shown->pixmap().size(), QImage(archiveOf(2, ".gif")[1]).size());
    }

    // The centre's quick reports: a new report of a quake in China changes the page and the China map page,
    // and alarms once, however the other agencies' reports of it come in.
    void aNewCencReportChangesBothPagesAndAlarmsOnce() {
        startOnDefaultSources();
        // The China map page, asked for before the feeds have answered, waits for them instead of saying busy.
        auto* pages = gui->find<QTabWidget>(QStringLiteral("PageControl3"));
        pages->setCurrentWidget(gui->find(QStringLiteral("TabSheet3")));
        auto* refresh = gui->find<QPushButton>(QStringLiteral("Button_CEM_Refresh"));
        refresh->click();
        const QString chinaMapPage = QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(gui->env.path(chinaMapPage)), hang);
        QCOMPARE(gui->balloons.size(), 0);

        const test::MonitorTab info = gui->quickReports();
        info.period->setCurrentIndex(0);
        info.monitor->setChecked(true);
        const QString saved = QStringLiteral("[3]数据保存成功...");
        const QString changed = QStringLiteral("[3]中国地震数据发生变化 时间:");
        QTRY_VERIFY_WITH_TIMEOUT(logCount(saved) >= 1, hang);
        const QStringList reports{QStringLiteral("[3]")};
        letRefreshesPass(reports, 3);
        QCOMPARE(logCount(changed), 0); // the first page is the baseline

        sim->advance();
        sim->advance(); // quake 3, in China: the centre reports it
        const SimulatedFeeds::Quake* quake = sim->feeds().quake(3);
        QVERIFY(quake && quake->inChina() && quake->byCenc());
        QVERIFY(!sim->feeds().quake(2)->byCenc());
        // The centre's time: ten seconds after USGS's, in Beijing time.
        const QString cencTime = quake->time.addSecs(10).toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const auto pageListsIt = [&] {
            return fromGbk(gui->env.readFile(QStringLiteral("temp/temp.htm"))).contains(cencTime);
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageListsIt(), hang);
        letRefreshesPass(reports, 3);
        QCOMPARE(logCount(changed), 1); // the live tab raises its own alarm for the quake, with the same voice
        letRefreshesPass(reports, 3);
        QCOMPARE(logCount(changed), 1); // nothing new, no alarm: not for another agency, not for time

        // The China map page marks the report where the centre puts it.
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), hang);
        refresh->click();
        QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), hang);
        const QString page = QString::fromUtf8(gui->env.readFile(chinaMapPage));
        QVERIFY2(page.contains(QStringLiteral("addQuake(%1,").arg(quake->longitude, 0, 'f', 3)), qPrintable(page));
    }

    // CENC's old data.json is gone (404) and the other agencies bring nothing new: a quake that only CENC's
    // catalogue API reports reaches the quick reports and the live tab, and each alarms once.
    void aQuakeOnlyTheCatalogueApiReportsAlarmsOnce() {
        startOnDefaultSources(QStringLiteral("/data/data.json"));
        const test::MonitorTab info = gui->quickReports();
        info.period->setCurrentIndex(0);
        info.monitor->setChecked(true);
        const QString changed = QStringLiteral("[3]中国地震数据发生变化 时间:");
        QTRY_VERIFY_WITH_TIMEOUT(logCount(QStringLiteral("[3]数据保存成功...")) >= 1, hang);
        const QStringList reports{QStringLiteral("[3]")};
        letRefreshesPass(reports, 2);
        QCOMPARE(logCount(changed), 0);
        const auto* feeds = gui->window().findChild<FeedsController*>();
        QVERIFY(feeds);
        QCOMPARE(feeds->health(Feed::Cenc).readingFrom, QStringLiteral("CENC（新版网站）"));

        for (const QString& path : {QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson"),
                                    QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"),
                                    QStringLiteral("/fdsnws/event/1/query"), SimulatedServices::socketPath()})
            sim->setFault(path, SimulatedServices::Fault::Stale);
        const auto liveAlarms = [this] {
            return int(std::count_if(gui->events.begin(), gui->events.end(), [](const QString& e) {
                return e.startsWith(QStringLiteral("log [实时]地震提醒："));
            }));
        };
        const int alarmsBefore = liveAlarms();
        // At the program's own time, which runs fast: a quake of hours ago raises no live alarm.
        sim->advanceAt(Clock::now().toUTC());
        sim->advanceAt(Clock::now().toUTC()); // quake 3, in China, M4.7: the centre reports it
        const SimulatedFeeds::Quake* quake = sim->feeds().quake(3);
        QVERIFY(quake && quake->byCenc() && quake->inChina() && quake->magnitude >= 4.5);
        const QString cencTime = quake->time.addSecs(10).toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QTRY_VERIFY_WITH_TIMEOUT(fromGbk(gui->env.readFile(QStringLiteral("temp/temp.htm"))).contains(cencTime), hang);
        letRefreshesPass(reports, 3);
        QCOMPARE(logCount(changed), 1);
        QTRY_COMPARE_WITH_TIMEOUT(liveAlarms(), alarmsBefore + 1, hang);
        letRefreshesPass(reports, 3);
        QCOMPARE(logCount(changed), 1);
        QCOMPARE(liveAlarms(), alarmsBefore + 1);
        QCOMPARE(sim->requestCount(QStringLiteral("/data/data.json")), 0); // the API answers: the old site rests
        QVERIFY(fromGbk(gui->env.readFile(QStringLiteral("temp/temp.htm"))).contains(QStringLiteral("https://www.cenc.ac.cn/")));
    }

    // A feed that stops answering is said in the status line, and so is its recovery.
    void aFailingFeedIsSaidInTheStatusLine() {
        startOnDefaultSources();
        const QString dayFeed = QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson");
        QTRY_VERIFY_WITH_TIMEOUT(sim->requestCount(dayFeed) >= 1, hang);
        sim->setFault(dayFeed, SimulatedServices::Fault::Down);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), QStringLiteral("数据源 USGS 无法连接"), hang);
        sim->setFault(dayFeed, SimulatedServices::Fault::None);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), QStringLiteral("数据源 USGS 已恢复"), hang);
    }

    // Only a feed that a tab on today's sources reads is spoken of, and only a source that was unwell is
    // said to be well again.
    void whatTheStatusLineSaysOfASource_data() {
        QTest::addColumn<bool>("usgsTabOnFeed");
        QTest::addColumn<HealthState>("before");
        QTest::addColumn<HealthState>("now");
        QTest::addColumn<QString>("notice");
        QTest::newRow("late") << true << HealthState::Ok << HealthState::Late << "数据源 USGS 更新延迟";
        QTest::newRow("stale") << true << HealthState::Ok << HealthState::Stale << "数据源 USGS 已停止更新";
        QTest::newRow("recovered") << true << HealthState::Stale << HealthState::Ok << "数据源 USGS 已恢复";
        QTest::newRow("well from the start") << true << HealthState::Ok << HealthState::Ok << "";
        QTest::newRow("no tab reads it") << false << HealthState::Ok << HealthState::Down << "";
    }
    void whatTheStatusLineSaysOfASource() {
        QFETCH(bool, usgsTabOnFeed);
        QFETCH(HealthState, before);
        QFETCH(HealthState, now);
        QFETCH(QString, notice);
        HostSettings::resetToDefaults();
        HostSettings::setSource(SourcedTab::Usgs, usgsTabOnFeed ? ContentSource::Feed : ContentSource::Map);
        QCOMPARE(sourceStateNotice(Feed::Usgs, before, now), notice);
        HostSettings::resetToDefaults();
    }

    // The three charts of the reference tab, drawn from the stand-in's series.
    void theChartsShowTheStandInsSeries() {
        startOnDefaultSources();
        gui->showPage(QStringLiteral("TabSheet8"));
        const struct {
            SpaceWeatherSeries series;
            QByteArray body;
            const char* button;
            const char* view;
            const char* cache;
        } charts[] = {
            {SpaceWeatherSeries::Dst, sim->feeds().dstJson(), "Button7", "Image_DiCi", "temp/DiCi.png"},
            {SpaceWeatherSeries::SunspotNumber, sim->feeds().sunspotJson(), "Button8", "Image_HeiZi", "temp/HeiZi.png"},
            {SpaceWeatherSeries::F107Flux, sim->feeds().f107Json(), "Button9", "Image_FuShe", "temp/FuShe.png"},
        };
        const QString lastSeries = QStringLiteral("/json/f107_cm_flux.json");
        QTRY_VERIFY_WITH_TIMEOUT(sim->requestCount(lastSeries) >= 1, hang);
        for (const auto& chart : charts) {
            const QList<SpaceWeatherPoint> points =
                readSpaceWeather(chart.body, chart.series, Clock::now().toUTC()).points;
            QVERIFY(!points.isEmpty());
            const QByteArray expected = drawSpaceWeatherChart(chart.series, points, points.last().time);
            auto* button = gui->find<QPushButton>(QString::fromLatin1(chart.button));
            // The series may still be on its way: the user presses again until the chart is there.
            const auto refreshed = [&] {
                button->click();
                gui->settle();
                return gui->env.readFile(QString::fromLatin1(chart.cache)) == expected;
            };
            QTRY_VERIFY_WITH_TIMEOUT(refreshed(), hang);
            auto* view = gui->find<PictureView>(QString::fromLatin1(chart.view));
            QVERIFY(view->hasPicture());
            QCOMPARE(view->pixmap().size(), chartSize(chart.series));
        }
    }
};

QTEST_MAIN(TestTodaysSources)
#include "test_todays_sources.moc"
