// The three station channels end to end, driven through the window's named controls against the test
// server: refresh, archive, alarm, schedule, the enlarged map and the map's picture.
#include "PictureMakers.h"
#include "SimulatedServices.h"
#include "alerts/PopupNote.h"
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "app/MainWindow.h"
#include "base/Archive.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "stations/StationChannel.h"
#include "stations/StationTab.h"
#include "support/GuiFixture.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;
using velmora::sim::SimulatedServices;

namespace {

// Each entry is the route that one channel's map is served on, indexed by channel minus one;
// serveMap sets it and the request checks compare against it. The third entry equals the third
// probe path, so station 3's probe and its map share one route.
const char* mapPaths[3] = {"/seismon/views/eveday/imgs/topMap.eveday.gif",
                           "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif", "/imgs/h_world.jpg"};
// Each entry is the route that one channel's availability probe asks, indexed by channel minus
// one. serveProbe sets only its status, so for station 3 it also decides the status its map is
// served with.
const char* probePaths[3] = {"/seismon/", "/earthquakes/", "/imgs/h_world.jpg"};
} // namespace

// init rebuilds the whole fixture before every test slot and cleanup destroys it afterwards, so no
// window, route, clock value or file outlives a single test or data row.
class TestStations : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    // Points into gui and does not own it; it is only valid between init and cleanup, which resets
    // gui.
    TestEnvironment* env = nullptr;
    // Also borrowed from gui; routes set on it last only until cleanup destroys the fixture.
    LocalHttpServer* server = nullptr;
    // The time Clock reports to the program, through the lambda set in init. Tests move it forward
    // and then call tickClock so the status bar's clock follows.
    QDateTime now;

    // Returns the named controls of one station tab; channel runs from 1 to 3, the same numbering
    // the path tables use.
    MonitorTab station(int channel) const { return gui->station(channel); }
    QPushButton* bigMapButton() const { return gui->find<QPushButton>(QStringLiteral("Button_Button_1_BigMap")); }
    // The enlarged map's window and its controls, found by name.
    struct BigMap {
        QWidget* window;
        PictureView* Image1;
        QPushButton* Button_ShuaXin;
        // The status bar panel where the enlarged map's loading and done texts appear.
        QLabel* status;
    };
    // Dereferences the window it finds straight away, so call it only after the enlarged map has
    // been opened with bigMapButton.
    static BigMap bigMapWindow() {
        QWidget* window = GuiFixture::findWindow<QWidget>(QStringLiteral("Form2"));
        return {window, findIn<PictureView>(*window, QStringLiteral("Image1")),
                findIn<QPushButton>(*window, QStringLiteral("Button_ShuaXin")),
                findIn<QLabel>(*window, QStringLiteral("StatusBar1_Panel0"))};
    }
    // Expected log and status lines end with this text. Because it comes from the pinned now, it
    // matches only while now has not moved since the line was written.
    QString clock() const { return Clock::clockText(now); }
    QStringList log() const { return gui->log(); }
    // Builds temp/<channel>/<day key>/ under the test environment, with the pinned date as the
    // default. The numbering test writes temp/1/20110320/1.gif and expects dayFolder(1) + "8.gif",
    // so for 20 March 2011 the key is 20110320.
    QString dayFolder(int channel, const QDate& day = QDate(2011, 3, 20)) const {
        return env->path(QStringLiteral("temp/%1/%2/").arg(channel).arg(archiveDayKey(day)));
    }
    // Station 3 is served a JPEG and the others a GIF, both 120 by 60. The tests count on a
    // nonzero extra giving a body whose size differs from map(channel), because a changed size is
    // what makes the program archive and alarm; seed varies the picture itself.
    QByteArray map(int channel, int extra = 0, int seed = 0) const {
        const QByteArray picture = channel == 3 ? sampleJpeg(120, 60, seed) : sampleGif(120, 60, seed);
        return padded(picture, extra);
    }
    // Replaces the channel's map route with this body and status. An empty body with status 204 or
    // 500 is how the tests make a download fail.
    void serveMap(int channel, const QByteArray& body, int status = 200) {
        Response response;
        response.status = status;
        response.body = body;
        server->setRoute(QString::fromLatin1(mapPaths[channel - 1]), response);
    }
    // init calls this before serveMap for each channel. That way, for station 3, whose probe and
    // map paths are equal, the map body is set on the shared route last.
    void serveProbe(int channel, int status) {
        Response response;
        response.status = status;
        server->setRoute(QString::fromLatin1(probePaths[channel - 1]), response);
    }
    void tickClock() { gui->tickClock(); } // the status bar's clock, as its timer writes it
    // Pixels of the rings' bright colour that the view paints inside the area.
    static int ringPixels(PictureView* view, const QRect& area) {
        const QImage shot = view->grab().toImage();
        int count = 0;
        for (int y = std::max(0, area.top()); y <= std::min(shot.height() - 1, area.bottom()); ++y) {
            for (int x = std::max(0, area.left()); x <= std::min(shot.width() - 1, area.right()); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The comparison gives true or false, which adds 1 or 0 to the count.
                count += c.red() < 80 && c.green() > 180 && c.blue() > 200;
            }
        }
        return count;
    }

private Q_SLOTS:
    // Each test starts with all three services simulated and every probe answering 200 with its
    // baseline map. The time is pinned at 10:00:00 on 20 March 2011, and the time scale is 0.001,
    // so a 10-minute period runs every 600 ms.
    void init() {
        gui = std::make_unique<GuiFixture>(std::initializer_list<Service>{Service::Iris, Service::Usgs, Service::Emsc});
        env = &gui->env;
        server = gui->server.get();
        now = QDateTime(QDate(2011, 3, 20), QTime(10, 0, 0));
        // The lambda reads the member, not a copy, so a test that reassigns now changes what the
        // program sees from then on.
        Clock::setNowForTests([this] { return now; });
        Clock::setTimeScaleForTests(0.001);
        for (int channel = 1; channel <= 3; ++channel) {
            serveProbe(channel, 200);
            serveMap(channel, map(channel));
        }
        // Routes and clock must be set before start, because the window may read them as soon as
        // it starts.
        gui->start();
        // Makes the status bar show the pinned time before any test compares lines that end with
        // clock().
        tickClock();
    }
    // Tears down the window, server and files, and leaves env and server pointing at nothing until
    // the next init.
    void cleanup() { gui.reset(); }

    // One row per station, giving the first archive's name: stations 1 and 2 save GIFs and station
    // 3 a JPEG.
    void firstMonitoredRefreshArchivesTheBaselineWithoutAlarm_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("archive");
        QTest::newRow("station 1") << 1 << "1.gif";
        QTest::newRow("station 2") << 2 << "1.gif";
        QTest::newRow("station 3") << 3 << "1.jpg";
    }
    // Switching monitoring on with nothing archived yet must save the baseline as number 1, show
    // its size in both hidden fields, arm the flag, and raise no alarm.
    void firstMonitoredRefreshArchivesTheBaselineWithoutAlarm() {
        QFETCH(int, channel);
        QFETCH(QString, archive);
        const MonitorTab c = station(channel);
        c.monitor->setChecked(true); // switching on runs the first refresh at once
        gui->settle();

        const QString tag = QStringLiteral("[%1]").arg(channel);
        const QByteArray served = map(channel);
        // The size is checked before the contents, so a wrong length fails with the clearer
        // message.
        QCOMPARE(QFile(dayFolder(channel) + archive).size(), served.size());
        QFile archived(dayFolder(channel) + archive);
        QVERIFY(archived.open(QIODevice::ReadOnly));
        QCOMPARE(archived.readAll(), served);
        QCOMPARE(c.mapSize1->text(), QString::number(served.size()));
        QCOMPARE(c.mapSize2->text(), QString::number(served.size()));
        QVERIFY(c.flag->isChecked()); // armed
        QVERIFY(c.map->hasPicture());
        for (QWidget* overlay : c.overlays)
            QVERIFY(!overlay->isHidden());
        QVERIFY(c.refresh->isEnabled());

        const QStringList lines = log();
        // Exactly five lines: separator, start, signature, saved and success. Any extra line, such
        // as a change line, fails here.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString(38, u'-'));
        QCOMPARE(lines[1], tag + QStringLiteral("请稍候正在加载数据...") + clock());
        // Checks the format first, 14 digits after the tag, then the exact value. 10:00:00 on 20
        // March 2011 gives 20110320100000.
        QVERIFY(QRegularExpression(QStringLiteral("^\\[%1\\]特征码:\\d{14}$").arg(channel)).match(lines[2]).hasMatch());
        QCOMPARE(lines[2], tag + QStringLiteral("特征码:20110320100000"));
        QCOMPARE(lines[3], tag + QStringLiteral("快照数据保存成功...") + clock());
        QCOMPARE(lines[4], tag + QStringLiteral("数据加载成功") + clock());
        QCOMPARE(gui->status(0), tag + QStringLiteral("数据加载成功") + clock());
        // The baseline has nothing to differ from, so no sound event may appear at all.
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));

        // The request carried the time stamp as its whole query.
        const RecordedRequest request = server->requests().last();
        // The map path is fetched with the signature's digits as its entire query.
        QCOMPARE(request.target, QByteArray(mapPaths[channel - 1]) + "?20110320100000");
        // The schedule runs with the list's period.
        QVERIFY(c.timer->isActive());
        // The interval is the list's minutes times 60000, scaled: with the list at 10 and the
        // scale 0.001 from init, that is 600 ms.
        QCOMPARE(c.timer->interval(), Clock::scaledMs(c.period->currentText().toInt() * 60'000));
    }

    void startTextsAndTheClock() {
        // Station 1's start text carries the clock, stations 2 and 3 show theirs alone.
        serveMap(1, QByteArray(), 500);
        serveMap(2, QByteArray(), 500);
        station(1).refresh->click();
        gui->settle();
        QCOMPARE(gui->status(0), QStringLiteral("[1]请稍候正在加载数据...") + clock());
        station(2).refresh->click();
        gui->settle();
        QCOMPARE(gui->status(0), QStringLiteral("[2]请稍候正在加载数据..."));
        // A failed download leaves the log at the start line, and nothing else.
        QCOMPARE(log().last(), QStringLiteral("[2]请稍候正在加载数据...") + clock());
        // Two refreshes, each writing a separator and a start line and nothing more, give 4.
        QCOMPARE(log().size(), 4);
        QVERIFY(station(2).refresh->isEnabled());
        // temp_Usa.gif is station 2's temporary file, the same name the next test uses for channel
        // 2.
        QVERIFY(!QFile::exists(env->path(QStringLiteral("temp/temp_Usa.gif"))));
    }

    // An empty answer is no map: nothing is written or archived, the earlier map stays on view, no box.
    void anEmptyAnswerIsAFailedDownload_data() {
        // Two empty answers for each station: 204 No Content, and 200 with an empty body. That
        // makes six rows.
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("status");
        for (int channel = 1; channel <= 3; ++channel) {
            QTest::addRow("station %d, 204", channel) << channel << 204;
            QTest::addRow("station %d, 200 empty", channel) << channel << 200;
        }
    }
    void anEmptyAnswerIsAFailedDownload() {
        QFETCH(int, channel);
        QFETCH(int, status);
        const MonitorTab c = station(channel);
        c.monitor->setChecked(true); // the baseline
        gui->settle();
        // Stopped so that a scheduled tick cannot start another refresh while the test is checking
        // the aftermath of its own click.
        c.timer->stop();
        const QImage before = c.map->pixmap().toImage();
        // The temporary download name for each station, indexed by channel minus one.
        const QString tempFile = env->path(QStringLiteral("temp/") + QStringList{QStringLiteral("temp.gif"),
                                           QStringLiteral("temp_Usa.gif"), QStringLiteral("temp_Europe.jpg")}[channel - 1]);
        serveMap(channel, QByteArray(), status);
        c.refresh->click();
        gui->settle();
        // Never an empty map (station 3 keeps its last one: its probe shares the address and fails first).
        QVERIFY(!QFile::exists(tempFile) || QFileInfo(tempFile).size() > 0);
        // Only the baseline's archive is in the folder; the empty answer added nothing.
        QCOMPARE(QDir(dayFolder(channel)).entryList(QDir::Files).size(), 1);
        QCOMPARE(c.map->pixmap().toImage(), before);
        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(!log().last().contains(QStringLiteral("数据加载成功")));
    }

    // A probe waiting on a server that accepts and says nothing holds no input: a click on another tab is
    // answered while it waits.
    void aStalledProbeHoldsNoInput() {
        // The 45-second delay is far longer than the test runs, so the probe is still unanswered
        // when the tab click is checked.
        Response silent;
        silent.delayMs = 45'000;
        server->setRoute(QStringLiteral("/seismon/"), silent);
        station(1).refresh->click();
        // Waits until the probe's request has reached the server before clicking, so the click
        // really lands while the probe is outstanding.
        QTRY_COMPARE(server->requestCount(QStringLiteral("/seismon/")), 1);
        auto* tabs = gui->find<QTabWidget>(QStringLiteral("PageControl3"));
        QTabBar* bar = tabs->tabBar();
        // Clicks the centre of tab 6's rectangle on the tab bar, as a user would, instead of
        // setting the index in code.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(6).center());
        QCOMPARE(tabs->currentIndex(), 6);
        QVERIFY(!station(1).refresh->isEnabled()); // the probe still waits
    }

    void aChangedMapIsArchivedAndAlarmsInOrder() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true);
        gui->settle();
        c.timer->stop(); // the test refreshes by hand: no tick comes in between
        // Cleared after the baseline so the expected list starts at this refresh's separator.
        gui->events.clear();
        serveMap(1, map(1, 100));
        c.refresh->click();
        gui->settle();

        QVERIFY(QFile::exists(dayFolder(1) + QStringLiteral("2.gif")));
        QCOMPARE(c.mapSize2->text(), QString::number(map(1, 100).size()));
        // The order is fixed: saved, then the two sounds, then the change line, and the success
        // line last.
        const QStringList expected = {
            QStringLiteral("log ") + QString(38, u'-'),
            QStringLiteral("log [1]请稍候正在加载数据...") + clock(),
            QStringLiteral("log [1]特征码:20110320100000"),
            QStringLiteral("log [1]快照数据保存成功...") + clock(),
            QStringLiteral("sound BaoJing.WAV"),
            QStringLiteral("sound YuYin_1.wav"),
            QStringLiteral("log [1]国际地震数据发生变化 时间:") + clock(),
            QStringLiteral("log [1]数据加载成功") + clock(),
        };
        // Compares the whole list, so any missing, extra or reordered event fails.
        QCOMPARE(gui->events, expected);
        const QList<PopupNote*> notes = GuiFixture::popupNotes();
        QVERIFY(!notes.isEmpty());
        PopupNote* note = notes.last();
        QCOMPARE(note->titleLabel()->text(), QStringLiteral("提示:"));
        QCOMPARE(note->textLabel()->text(), QStringLiteral("国际地震数据发生变化...(仅供参考)"));

        // The same size again: nothing archived.
        gui->events.clear();
        // The route still serves map(1, 100), so the size matches the last one and no third
        // archive may appear.
        c.refresh->click();
        gui->settle();
        QVERIFY(!QFile::exists(dayFolder(1) + QStringLiteral("3.gif")));
        QVERIFY(gui->events.contains(QStringLiteral("log [1]快照数据不需要保存...") + clock()));
    }

    // The hidden controls show the channel's state; the channel never decides by them: edited behind its back,
    // they change nothing, and the next refresh shows the state again.
    void theHiddenControlsShowTheStateAndDecideNothing() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true); // the baseline
        gui->settle();
        // Fakes the hidden fields to show the new size as already seen, with the flag off. If the
        // channel read them, it would find no change; the archive and sound that follow prove it
        // keeps its own state.
        c.mapSize2->setText(QString::number(map(1, 100).size()));
        c.flag->setChecked(false);
        gui->events.clear();
        serveMap(1, map(1, 100));
        c.refresh->click();
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(1) + QStringLiteral("2.gif")));
        QVERIFY(gui->events.contains(QStringLiteral("sound BaoJing.WAV")));
        QCOMPARE(c.mapSize1->text(), QString::number(map(1, 100).size()));
        QCOMPARE(c.mapSize2->text(), QString::number(map(1, 100).size()));
        // The refresh rewrites both fields and re-arms the flag from the channel's state.
        QVERIFY(c.flag->isChecked());
    }

    // A map archived as a change shows a ring around the new quake, over the map and never over the overlays
    // that lie on it, until the next refresh replaces the map; the bar's switch hides the rings.
    void aChangedMapIsRingedUntilTheNextMapReplacesIt() {
        const MonitorTab c = station(1);
        // Serves station 1 the simulated map holding the given number of quakes, so going from 8
        // to 9 adds exactly one dot.
        const auto serveQuakes = [this](int quakes) { serveMap(1, SimulatedServices::stationMap(1, quakes)); };
        serveQuakes(8);
        c.monitor->setChecked(true);
        gui->settle();
        QVERIFY(c.map->changes().isEmpty()); // the baseline has nothing to be compared with

        serveQuakes(9); // quake 9, in the eastern Himalaya, lies just beside the label "★中国"
        c.refresh->click();
        gui->settle();
        // On failure, prints the log to show how far the refresh got.
        QVERIFY2(c.map->changes().size() == 1, qPrintable(log().join(u'\n')));
        QVERIFY(c.map->changes().first().contains(sim::quakeDot(1, 9).center()));
        // The label's geometry is in its parent's coordinates; moving it by minus the map's
        // position puts it in the map's coordinates, which ringPixels expects.
        const QRect label = gui->find(QStringLiteral("Label_1_1"))->geometry().translated(-c.map->pos());
        QVERIFY(label.intersects(c.map->rect()));
        QVERIFY(ringPixels(c.map, c.map->rect()) > 0);
        // Even though the new quake lies beside the label, no ring pixel may show inside the
        // label's area.
        QCOMPARE(ringPixels(c.map, label), 0);

        // Switching showChanges off must remove every ring pixel at once, without a refresh.
        c.showChanges->setChecked(false);
        QCOMPARE(ringPixels(c.map, c.map->rect()), 0);
        c.showChanges->setChecked(true);
        QVERIFY(ringPixels(c.map, c.map->rect()) > 0);

        c.refresh->click(); // the same map again: shown anew, nothing archived, no rings
        gui->settle();
        QVERIFY(c.map->hasPicture());
        QVERIFY(c.map->changes().isEmpty());
        QCOMPARE(ringPixels(c.map, c.map->rect()), 0);
    }

    // The overlays are made with the first map, over it: on the tab on view, as on a tab shown later.
    void theOverlaysComeWithTheFirstMapOverIt() {
        // Before the first map arrives, the overlay widgets do not exist at all, so they are
        // looked up from the window as a whole.
        QVERIFY(!gui->window().findChild<QWidget*>(QStringLiteral("Label_1_1")));
        gui->find<QPushButton>(QStringLiteral("Button_1_Refresh"))->click();
        gui->settle();
        auto* map = gui->find<PictureView>(QStringLiteral("Image_1_Map"));
        QVERIFY(map->hasPicture());
        for (const char* name : {"Label_1_1", "Label_1_5", "Image_T_1"}) {
            QWidget* overlay = gui->find(QString::fromLatin1(name));
            QVERIFY2(overlay->isVisible(), name);
            // Each overlay's centre must fall inside the picture as drawn, moved into the parent's
            // coordinates by the map's position.
            QVERIFY2(map->pictureRect().translated(map->pos()).contains(overlay->geometry().center()), name);
        }
    }

    // A channel monitors, archives and alarms while its tab has never been shown; built later, the tab shows
    // what the channel did: the switch, the period, the signatures, the map and its overlays.
    void aChannelMonitorsBeforeItsTabIsEverShown() {
        // TabSheet25 is station 2's tab: after showPage the controls checked belong to station(2).
        auto* tab = gui->find<StationTab>(QStringLiteral("TabSheet25"));
        StationChannel* channel = tab->channel();
        // Drives the channel directly, so the period 10 and the switch state come from the
        // channel, never from a built tab.
        channel->setMonitoring(true, 10); // as the tab's switch does with the period it shows
        gui->settle();
        // Station 2's timer is found by name because the tab's controls do not exist yet.
        gui->find<QTimer>(QStringLiteral("Timer_2_Refresh"))->stop(); // no tick comes in between
        gui->events.clear();
        serveMap(2, map(2, 100));
        channel->refresh();
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(2) + QStringLiteral("2.gif")));
        QVERIFY2(gui->events.contains(QStringLiteral("sound BaoJing.WAV")), qPrintable(gui->events.join(u'\n')));
        QVERIFY(log().join(u'\n').contains(QStringLiteral("[2]国际地震[美国台]数据发生变化 时间:")));
        QVERIFY(!GuiFixture::popupNotes().isEmpty());
        // Everything above happened with the tab still unbuilt and its overlays absent.
        QVERIFY(!tab->isBuilt());
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("Label_2_1")));

        gui->showPage(QStringLiteral("TabSheet25"));
        QVERIFY(tab->isBuilt());
        const MonitorTab c = station(2);
        QVERIFY(c.monitor->isChecked());
        QCOMPARE(c.period->currentText(), QStringLiteral("10"));
        QVERIFY(c.playSound->isChecked());
        QVERIFY(c.refresh->isEnabled());
        QCOMPARE(c.mapSize1->text(), QString::number(map(2, 100).size()));
        QCOMPARE(c.mapSize2->text(), QString::number(map(2, 100).size()));
        QVERIFY(c.flag->isChecked());
        QVERIFY(c.map->hasPicture());
        // Station 2's tab has seven overlays, and each must be shown once the tab is built.
        QCOMPARE(c.overlays.size(), 7);
        for (QWidget* overlay : c.overlays)
            QVERIFY2(overlay->isVisible(), qPrintable(overlay->objectName()));

        // From now on the tab's switch drives the channel, as ever.
        c.monitor->setChecked(false);
        QVERIFY(!channel->isMonitoring());
    }

    void alarmSwitchOffArchivesQuietly() {
        const MonitorTab c = station(3);
        // Sound is switched off before monitoring so that the baseline, and the changed JPEG of
        // another size and seed after it, both run with the alarm off.
        c.playSound->setChecked(false);
        c.monitor->setChecked(true);
        gui->settle();
        serveMap(3, map(3, 10, 1));
        c.refresh->click();
        gui->settle();
        // The change is still archived as 2.jpg; only the sound and the change line are left out.
        QVERIFY(QFile::exists(dayFolder(3) + QStringLiteral("2.jpg")));
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));
        QVERIFY(!log().join(u'\n').contains(QStringLiteral("数据发生变化")));
    }

    void unmonitoredRefreshNeverArchives() {
        station(2).refresh->click();
        gui->settle();
        // Without monitoring, not even the day folder is made.
        QVERIFY(!QDir(dayFolder(2)).exists());
        QCOMPARE(station(2).mapSize1->text(), QString::number(map(2).size()));
        // The first field shows the download's size, but the second stays empty because nothing
        // was archived.
        QVERIFY(station(2).mapSize2->text().isEmpty());
        QVERIFY(log().contains(QStringLiteral("[2]快照数据不需要保存...") + clock()));
        QVERIFY(station(2).map->hasPicture());
    }

    // A failed probe must turn monitoring off, stop the timer with its interval reset to 0, and
    // raise one 10-second balloon. The map already shown stays.
    void anUnreachableStationStopsItsMonitoring() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true);
        gui->settle();
        QVERIFY(c.timer->isActive());
        serveProbe(1, 404);
        c.refresh->click();
        gui->settle();
        QVERIFY(!c.monitor->isChecked());
        QVERIFY(!c.timer->isActive());
        QCOMPARE(c.timer->interval(), 0);
        QCOMPARE(gui->balloons.size(), 1);
        QCOMPARE(gui->balloons[0].title, QStringLiteral("提示"));
        QCOMPARE(gui->balloons[0].text, QStringLiteral("地震国际数据服务器繁忙暂时不能访问..."));
        QCOMPARE(gui->balloons[0].milliseconds, 10'000);
        QCOMPARE(log().filter(QStringLiteral("繁忙")),
                 QStringList{QStringLiteral("[1]地震国际数据服务器繁忙暂时不能访问...") + clock()});
        // The status repeats the busy text without the station tag, with the clock appended.
        QCOMPARE(gui->status(0), QStringLiteral("地震国际数据服务器繁忙暂时不能访问...") + clock());
        QVERIFY(c.map->hasPicture()); // the earlier map stays
        QVERIFY(c.refresh->isEnabled());

        // Station 2's busy status has no clock, and switching on against a busy station leaves it off.
        serveProbe(2, 500);
        station(2).monitor->setChecked(true);
        gui->settle();
        QVERIFY(!station(2).monitor->isChecked());
        QVERIFY(!station(2).timer->isActive());
        QCOMPARE(gui->status(0), QStringLiteral("地震国际数据服务器[美国]繁忙暂时不能访问..."));
        QCOMPARE(gui->balloons.last().text, QStringLiteral("地震国际数据服务器[美国]繁忙暂时不能访问..."));
    }

    void noNetworkShowsTheBoxAndKeepsTheTimer() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true);
        gui->settle();
        const int requests = server->requests().size();
        // With the network reported down, a timer tick must show the box, send no request, and
        // leave the schedule running.
        setNetConnectedForTests(false);
        // Fires the timer as a tick would, rather than clicking refresh.
        gui->fire(c.timer);
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("[1]网络未连接!")});
        QVERIFY(c.timer->isActive());
        QVERIFY(c.monitor->isChecked());
        QCOMPARE(server->requests().size(), requests);
        QCOMPARE(log().last(), QStringLiteral("[1]请稍候正在加载数据...") + clock());
    }

    // The HTML body is 17 bytes long, different from the baseline map's size, so it is archived as
    // 2.gif before the decode fails and the error box is shown.
    void aNonImageOfChangedSizeIsArchivedThenReported() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true);
        gui->settle();
        const QImage before = c.map->pixmap().toImage();
        serveMap(1, "<html>busy</html>");
        c.refresh->click();
        gui->settle();
        QCOMPARE(QFile(dayFolder(1) + QStringLiteral("2.gif")).size(), 17);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        // The box belongs to the main window.
        QCOMPARE(MessageBoxes::shown().first().parent.data(), static_cast<QWidget*>(&gui->window()));
        QVERIFY(!MessageBoxes::shown().first().text.isEmpty());
        QCOMPARE(c.map->pixmap().toImage(), before);
        QVERIFY(c.refresh->isEnabled());
        QVERIFY(!log().last().contains(QStringLiteral("数据加载成功")));
    }

    // Two ways to cause an error on every refresh: a page served instead of the map, or a plain
    // file named temp where the working folder should be.
    void anErrorBoxHoldsNeitherTheScheduleNorTheLog_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a page instead of the map") << "page";
        QTest::newRow("temp is a file") << "temp";
    }
    void anErrorBoxHoldsNeitherTheScheduleNorTheLog() {
        QFETCH(QString, fault);
        if (fault == u"page") {
            serveMap(1, "<html>busy</html>");
        } else {
            // Removing the folder and writing a file with the same name makes every write under
            // temp/ fail.
            QVERIFY(QDir(env->path(QStringLiteral("temp"))).removeRecursively());
            env->writeFile(QStringLiteral("temp"), "in the way");
        }
        Clock::setTimeScaleForTests(0.0001);          // 3 minutes become 18 ms
        // Boxes stay unanswered for 20 seconds, so the box opened by the first error is still open
        // while later periods run.
        MessageBoxes::setAnswerDelayForTests(20'000); // the user is away
        const MonitorTab c = station(1);
        // With the scale set to 0.0001, the 3-minute period runs every 18 ms.
        c.period->setCurrentText(QStringLiteral("3"));
        const QString mapPath = QString::fromLatin1(mapPaths[0]);

        // The first refresh raises the error; its box stays open and the schedule starts all the same.
        c.monitor->setChecked(true);
        gui->settle();
        QCOMPARE(MessageBoxes::openBoxes(), 1);
        QVERIFY(c.timer->isActive());
        QCOMPARE(MessageBoxes::shown().size(), 1);
        const QString error = MessageBoxes::shown().first().text;
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        // The next periods run while it is open; their errors are logged with the clock, not stacked.
        const int first = server->requestCount(mapPath);
        // At least three more map requests while the box is open prove the schedule was never
        // held.
        QTRY_VERIFY(server->requestCount(mapPath) >= first + 3);
        QCOMPARE(MessageBoxes::openBoxes(), 1);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        // The clock is pinned, so each repeated error writes the very same line, and counting it
        // counts the errors.
        QVERIFY(log().count(QStringLiteral("[1]") + error + clock()) >= 3);

        // Answered: a later error opens the box again, from a tick, and the ticks still go on.
        MessageBoxes::answerOpenBoxes();
        QTRY_COMPARE(MessageBoxes::shown().size(), 2);
        QCOMPARE(MessageBoxes::openBoxes(), 1);
        const int later = server->requestCount(mapPath);
        QTRY_VERIFY(server->requestCount(mapPath) >= later + 3);
        QCOMPARE(MessageBoxes::shown().size(), 2);
        // Switched off so that no tick runs during cleanup.
        c.monitor->setChecked(false);
    }

    // Station 1 fails twice and station 2 once, all with boxes left open. There must be one box
    // per station, and the repeat is only logged.
    void eachChannelHasItsOwnBox() {
        MessageBoxes::setAnswerDelayForTests(20'000);
        serveMap(1, "<html>busy</html>");
        serveMap(2, "<html>busy</html>");
        station(1).refresh->click();
        gui->settle();
        station(2).refresh->click();
        gui->settle();
        station(1).refresh->click(); // the same error again while its box is open
        gui->settle();
        QCOMPARE(MessageBoxes::openBoxes(), 2);
        QCOMPARE(MessageBoxes::shown().size(), 2);
        const QList<MessageBoxes::Shown> boxes = MessageBoxes::shown();
        // boxes[0] is station 1's because its box was shown first; its text appears twice in the
        // log, station 2's once.
        QCOMPARE(log().filter(QStringLiteral("[1]") + boxes[0].text + clock()).size(), 2);
        QCOMPARE(log().filter(QStringLiteral("[2]") + boxes[1].text + clock()).size(), 1);
    }

    // Appending 10050 lines keeps the last 10000, so the first 50 are dropped and the first kept
    // line is 51.
    void theLogKeepsItsLastTenThousandLines() {
        for (int n = 1; n <= 10'050; ++n)
            gui->window().appendLog(QString::number(n));
        QCOMPARE(gui->find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->blockCount(), 10'000);
        QCOMPARE(log().first(), QStringLiteral("51"));
        QCOMPARE(log().last(), QStringLiteral("10050"));
    }

    void numberingContinuesAnEarlierRunAndNeverOverwrites() {
        // A day folder holding 1 to 7 from an earlier run: this run's first archive is 8, without alarm.
        for (int n = 1; n <= 7; ++n)
            env->writeFile(QStringLiteral("temp/1/20110320/%1.gif").arg(n), "old");
        // Seven files already exist, so the baseline becomes 8.gif. It is still a baseline, so it
        // raises no alarm.
        station(1).monitor->setChecked(true);
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(1) + QStringLiteral("8.gif")));
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));

        // A gap (1, 3, 4): the count gives 4, which exists, so the copy goes after the highest number.
        for (int n : {1, 3, 4})
            env->writeFile(QStringLiteral("temp/2/20110320/%1.gif").arg(n), QByteArray("keep") + char('0' + n));
        station(2).monitor->setChecked(true);
        gui->settle();
        // The existing 4.gif must keep its old contents, proving it was not overwritten.
        QCOMPARE(env->readFile(QStringLiteral("temp/2/20110320/4.gif")), QByteArray("keep4"));
        QVERIFY(QFile::exists(dayFolder(2) + QStringLiteral("5.gif")));

        // A dangling link under the count's number (1 and the link give 3): the copy goes past it.
        env->writeFile(QStringLiteral("temp/3/20110320/1.jpg"), "keep");
        // QFile::exists follows links and reports a dangling one as missing, so 3.jpg looks free
        // unless the link itself is seen. The copy must skip it and go to 4.jpg.
        QVERIFY(QFile::link(env->path(QStringLiteral("nowhere.jpg")), dayFolder(3) + QStringLiteral("3.jpg")));
        station(3).monitor->setChecked(true);
        gui->settle();
        QVERIFY2(log().contains(QStringLiteral("[3]快照数据保存成功...") + clock()), qPrintable(log().join(u'\n')));
        QCOMPARE(env->readFile(QStringLiteral("temp/3/20110320/4.jpg")), map(3));
        // The link still points at nowhere.jpg, and that target was never created through it.
        QCOMPARE(QFileInfo(dayFolder(3) + QStringLiteral("3.jpg")).symLinkTarget(),
                 env->path(QStringLiteral("nowhere.jpg")));
        QVERIFY(!QFile::exists(env->path(QStringLiteral("nowhere.jpg"))));
    }

    void midnightStartsANewFolder() {
        // One second before midnight: the baseline lands in the 20110320 folder.
        now = QDateTime(QDate(2011, 3, 20), QTime(23, 59, 59));
        tickClock();
        station(1).monitor->setChecked(true);
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(1) + QStringLiteral("1.gif")));
        // Two seconds later it is the next day. The map's size changes, so its archive is number 1
        // of the new 20110321 folder, not 2 of the old one.
        now = QDateTime(QDate(2011, 3, 21), QTime(0, 0, 1));
        tickClock();
        serveMap(1, map(1, 33));
        station(1).refresh->click();
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(1, QDate(2011, 3, 21)) + QStringLiteral("1.gif")));
        QVERIFY(!QFile::exists(dayFolder(1) + QStringLiteral("2.gif")));
    }

    void aFailedCopyIsSaidAndTriedAgain() {
        const MonitorTab c = station(1);
        c.monitor->setChecked(true);
        gui->settle();
        // The next day's folder cannot be made: a file stands where it should go.
        env->writeFile(QStringLiteral("temp/1/20110321"), "in the way");
        now = now.addDays(1);
        tickClock();
        serveMap(1, map(1, 5));
        c.refresh->click();
        gui->settle();
        QVERIFY2(log().contains(QStringLiteral("[1]快照数据保存失败...") + clock()), qPrintable(log().join(u'\n')));
        // A failed copy shows -1 in the second field.
        QCOMPARE(c.mapSize2->text(), QStringLiteral("-1"));
        QVERIFY(gui->events.contains(QStringLiteral("sound YuYin_1.wav"))); // the map did change
        // The next monitored refresh tries again.
        QFile::remove(env->path(QStringLiteral("temp/1/20110321")));
        // The route still serves map(1, 5), the same size as the failed attempt, yet the next
        // monitored refresh archives it. This shows that a failed copy is retried and not counted
        // as seen.
        c.refresh->click();
        gui->settle();
        QVERIFY(QFile::exists(dayFolder(1, QDate(2011, 3, 21)) + QStringLiteral("1.gif")));
    }

    void aTickDuringARunningRefreshStartsNoSecond() {
        Response slow;
        slow.body = map(1);
        // 300 ms keeps the refresh in flight when the timer below fires at 100 ms.
        slow.delayMs = 300;
        server->setRoute(QString::fromLatin1(mapPaths[0]), slow);
        bool tickedInside = false;
        // Runs in the middle of the refresh: it fires a tick and switches monitoring on. Neither
        // may start a second download.
        QTimer::singleShot(100, this, [&] {
            QVERIFY(!station(1).refresh->isEnabled()); // the refresh runs
            gui->fire(station(1).timer);
            station(1).monitor->setChecked(true); // switching on inside: no refresh, the timer still starts
            tickedInside = true;
        });
        station(1).refresh->click();
        gui->settle();
        QVERIFY(tickedInside);
        // Only the click's request reached the map route.
        QCOMPARE(server->requestCount(QString::fromLatin1(mapPaths[0])), 1);
        QVERIFY(station(1).timer->isActive());
    }

    // The period is read only when monitoring is switched on. Changing the list afterwards leaves
    // the interval at 20 minutes, scaled.
    void periodIsReadWhenSwitchedOn() {
        const MonitorTab c = station(3);
        c.period->setCurrentText(QStringLiteral("20"));
        c.monitor->setChecked(true);
        gui->settle();
        QCOMPARE(c.timer->interval(), Clock::scaledMs(20 * 60'000));
        c.period->setCurrentText(QStringLiteral("5"));
        QCOMPARE(c.timer->interval(), Clock::scaledMs(20 * 60'000));
        const int requests = server->requests().size();
        c.monitor->setChecked(false); // no refresh; the timer stops
        QCOMPARE(server->requests().size(), requests);
        QVERIFY(!c.timer->isActive());
        // Switching off sends no request and resets the interval to 0.
        QCOMPARE(c.timer->interval(), 0);
    }

    void theTimerRefreshes() {
        // Periods of 18 ms let a short wait see at least two refreshes made by the timer alone.
        Clock::setTimeScaleForTests(0.0001); // 3 minutes become 18 ms
        const MonitorTab c = station(1);
        c.period->setCurrentText(QStringLiteral("3"));
        c.monitor->setChecked(true);
        gui->settle();
        const int first = server->requestCount(QString::fromLatin1(mapPaths[0]));
        QTRY_VERIFY(server->requestCount(QString::fromLatin1(mapPaths[0])) >= first + 2);
        c.monitor->setChecked(false);
    }

    void theEnlargedMap() {
        bigMapButton()->click();
        gui->settle();
        const auto [big, Image1, Button_ShuaXin, status] = bigMapWindow();
        QVERIFY(big->isVisible());
        QCOMPARE(big->windowTitle(), QStringLiteral("全球地震实况放大图"));
        // The enlarged window opens at 761 by 613, with no picture and an empty status.
        QCOMPARE(big->size(), QSize(761, 613));
        QVERIFY(!Image1->hasPicture());
        QVERIFY(status->text().isEmpty());
        QCOMPARE(Button_ShuaXin->geometry().topLeft(), QPoint(8, 8));
        QCOMPARE(Button_ShuaXin->size(), QSize(75, 25));
        const QString loadingText = QStringLiteral("正在加载全球地震实况大型图片,请稍后...[可能需要数秒]");
        const QString bigPath = QStringLiteral("/seismon/views/eveday_big/imgs/topMap.eveday_big.gif");

        // With no network, the loading text is shown and then a box; no request is made.
        setNetConnectedForTests(false);
        Button_ShuaXin->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts().last(), QStringLiteral("网络未连接!"));
        QCOMPARE(status->text(), loadingText);
        setNetConnectedForTests(true);

        Response busy;
        busy.status = 503;
        // The probe for the enlarged map asks the server root. A 503 there gives the busy box, and
        // the big map is never requested.
        server->setRoute(QStringLiteral("/"), busy);
        Button_ShuaXin->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts().last(), QStringLiteral("地震国际数据服务器繁忙请稍后再进行查询..."));
        QCOMPARE(status->text(), loadingText);
        QCOMPARE(server->requestCount(bigPath), 0);

        // A default Response makes the root answer again, so the probe passes.
        server->setRoute(QStringLiteral("/"), Response{});
        Response slow;
        slow.body = sampleGif(300, 200);
        slow.delayMs = 200;
        server->setRoute(bigPath, slow);
        // Clicks again 50 ms into the 200 ms load. The request count of 1 below shows this click
        // was ignored.
        QTimer::singleShot(50, big, [button = Button_ShuaXin] { button->click(); }); // ignored while loading
        Button_ShuaXin->click();
        gui->settle();
        QCOMPARE(server->requestCount(bigPath), 1);
        QVERIFY(Image1->hasPicture());
        QCOMPARE(status->text(), QStringLiteral("全球地震实况大型图片加载完毕.."));
        QVERIFY(server->requests().last().target == bigPath.toLatin1()); // no time stamp
        // The map keeps its proportions; the button stays over its top-left corner.
        QCOMPARE(Button_ShuaXin->pos(), Image1->mapTo(big, Image1->pictureRect().topLeft()) + QPoint(8, 8));

        big->close();
        QVERIFY(big->isHidden());
        bigMapButton()->click();
        gui->settle();
        // Closing and reopening keeps the loaded picture and the done text.
        QVERIFY(Image1->hasPicture()); // kept
        QCOMPARE(status->text(), QStringLiteral("全球地震实况大型图片加载完毕.."));
        QVERIFY(log().isEmpty()); // writes nothing to the monitor log

        // Both 204 and an empty 200 leave the picture and write no temporary file. No error box
        // may be the newest shown.
        for (const int status : {204, 200}) { // an empty answer is no map: the picture stays, no box
            Response empty;
            empty.status = status;
            server->setRoute(bigPath, empty);
            Button_ShuaXin->click();
            gui->settle();
            QVERIFY(Image1->hasPicture());
            QVERIFY(!QFile::exists(env->path(QStringLiteral("temp/temp_Big.gif"))));
            QVERIFY(MessageBoxes::shown().isEmpty() || MessageBoxes::shown().last().kind != MessageBoxes::Kind::Error);
        }

        Response page;
        page.body = "<html>not a map</html>";
        server->setRoute(bigPath, page);
        // Cleared so that the single box checked below can only come from the page.
        MessageBoxes::clearShown();
        Button_ShuaXin->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        // Here the error box belongs to the enlarged window, not the main window.
        QCOMPARE(MessageBoxes::shown().first().parent.data(), big);
        // After the failure, the status falls back to the loading text.
        QCOMPARE(status->text(), loadingText);
        big->close();
    }

    // The working folder removed while the program runs (by hand, by a cleaner): every writer puts it back.
    void aRemovedWorkingFolderIsMadeAgain() {
        // Both the station refresh and the enlarged map's download must make the removed folder
        // again and succeed.
        QVERIFY(QDir(env->path(QStringLiteral("temp"))).removeRecursively());
        station(1).refresh->click();
        gui->settle();
        QVERIFY(station(1).map->hasPicture());

        QVERIFY(QDir(env->path(QStringLiteral("temp"))).removeRecursively());
        Response big;
        big.body = sampleGif(300, 200);
        server->setRoute(QStringLiteral("/seismon/views/eveday_big/imgs/topMap.eveday_big.gif"), big);
        // Replaces the root route so the enlarged map's probe passes.
        server->setRoute(QStringLiteral("/"), Response{}); // the probe
        bigMapButton()->click();
        gui->settle();
        const BigMap bigMap = bigMapWindow();
        bigMap.Button_ShuaXin->click();
        gui->settle();
        QVERIFY(bigMap.Image1->hasPicture());
        // No box of any kind may appear.
        QCOMPARE(MessageBoxes::shownTexts(), QStringList());
        bigMap.window->close();
    }

    void theMapPictureIsSavedAsAJpegOfTheArea() {
        MainWindow& form = gui->window();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The name has no extension, and the saved file must keep it that way.
        const QString chosen = env->path(QStringLiteral("saved/my map")); // no extension: none added
        QDir().mkpath(env->path(QStringLiteral("saved")));
        // A file already stands at the chosen name, so the save must replace it; the format check
        // below reads it as JPEG.
        env->writeFile(QStringLiteral("saved/my map"), "an older file");
        MessageBoxes::setNextSaveAnswer(chosen);
        auto* saveAs = gui->find<QAction>(QStringLiteral("N3"));
        saveAs->trigger();
        // The expected area runs from the map's top-left on screen to 21 pixels in from the
        // frame's right edge and 61 up from its bottom.
        const QRect area(station(1).map->mapToGlobal(QPoint(0, 0)),
                         QPoint(form.frameGeometry().left() + form.frameGeometry().width() - 21,
                                form.frameGeometry().top() + form.frameGeometry().height() - 61));
        // Screenshots1.jpg is the capture the action writes. When it is missing, the screen could
        // not be read and the rest cannot be checked.
        if (!QFile::exists(env->path(QStringLiteral("Screenshots1.jpg"))))
            QSKIP("this platform cannot read screen pixels");
        QCOMPARE(MessageBoxes::askedDialogs().size(), 1);
        QFileDialog* dialog = MessageBoxes::askedDialogs().first();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("图片另存为"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("*.jpg")});
        QImageReader saved(chosen);
        QCOMPARE(saved.format(), QByteArray("jpeg"));
        // The saved JPEG has exactly the area's size.
        QCOMPARE(saved.size(), area.size());

        // Cancelled: the capture stays, nothing is copied.
        QFile::remove(chosen);
        // The save answer was queued only for the first trigger. This second one expects nothing
        // at chosen and keeps the capture file.
        saveAs->trigger();
        QVERIFY(!QFile::exists(chosen));
        QVERIFY(QFile::exists(env->path(QStringLiteral("Screenshots1.jpg"))));
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, with init before and
// cleanup after, once per row of its _data slot.
QTEST_MAIN(TestStations)
#include "test_stations.moc"
