// The live quake tab through the window, its feeds pointed at our own server on 127.0.0.1: one alarm per
// quake whichever agencies report it and across a restart, "更新：" when an update crosses a threshold, the
// home's distance and the home city picker, a source waiting for its first answer, one notice per change of a
// source's state, the map and the list selecting together, and the spoken announcement's check box without a speech engine.
#include "LocalHttpServer.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "feeds/FeedsController.h"
#include "live/LiveQuakeMap.h"
#include "support/GuiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

namespace {

// The USGS day feed's path: setUsgs serves reports here and waitForUsgs counts the requests for
// it.
const QString usgsDay = QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson");

// One report as the local feeds write it; minutesAgo is counted back from the real clock each time
// a feed is built.
struct Report {
    QString id;
    double magnitude;
    double latitude;
    double longitude;
    int minutesAgo;
    QString kind = QStringLiteral("earthquake"); // USGS's type
};

QByteArray usgsFeed(const QList<Report>& reports) {
    QByteArray features;
    for (const Report& r : reports) {
        // The time is cut down to a whole minute, e.g. 1,000,059,999 ms becomes 1,000,020,000, so
        // rebuilding the feed within that minute keeps the same time, in whole minutes like
        // CENC's.
        const qint64 time = QDateTime::currentDateTimeUtc().addSecs(-60 * r.minutesAgo).toMSecsSinceEpoch() / 60'000 * 60'000;
        // The updated stamp grows with the magnitude, so raising us2 from 4.2 to 4.7 makes it 500
        // ms later; coordinates go longitude first, then latitude and a 16 km depth.
        features += (features.isEmpty() ? "" : ",")
                    + QStringLiteral(R"({"type":"Feature","properties":{"mag":%1,"place":"somewhere","time":%2,"updated":%3,"status":"reviewed","ids":",%4,","magType":"mww","type":"%7"},"geometry":{"type":"Point","coordinates":[%5,%6,16]},"id":"%4"})")
                          .arg(r.magnitude)
                          .arg(time)
                          .arg(time + qint64(r.magnitude * 1000))
                          .arg(r.id)
                          .arg(r.longitude)
                          .arg(r.latitude)
                          .arg(r.kind)
                          .toUtf8();
    }
    // The count in the metadata equals the reports given; an empty list gives an empty features
    // array.
    return R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(reports.size()) + R"(},"features":[)"
           + features + "]}";
}

// CENC gives Beijing time without a zone.
QByteArray cencFeed(const QList<Report>& reports) {
    QByteArray list;
    for (const Report& r : reports) {
        // Eight hours are added to UTC for the Beijing clock, and the format below writes the
        // seconds as 00.
        const QDateTime time = QDateTime::currentDateTimeUtc().addSecs(-60 * r.minutesAgo + 10).addSecs(8 * 3600);
        list += (list.isEmpty() ? "" : ",")
                + QStringLiteral(R"({"id":"%1","time":"%2","latitude":%3,"longitude":%4,"depth":15,"magnitude":%5,"location":"四川甘孜州泸定县"})")
                      .arg(r.id, time.toString(QStringLiteral("yyyy-MM-dd hh:mm:00")))
                      .arg(r.latitude - 0.05)
                      .arg(r.longitude)
                      .arg(r.magnitude)
                      .toUtf8();
    }
    return "[" + list + "]";
}

// Builds a window whose feeds all talk to the local server, with helpers to change what USGS and
// CENC say, wait for polls and read the alarms, balloons and notices the GUI fixture recorded.
class LiveFixture {
public:
    LiveFixture() {
        gui.env.installProgramData();
        Clock::setTimeScaleForTests(0.001);
        const QString origin = QStringLiteral("http://") + server.hostPort();
        // Every feed, space weather included, points at the local server, so no test reaches a
        // real agency.
        for (Feed f : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon, Feed::SpaceWeather})
            HostSettings::setFeed(f, origin);
        HostSettings::setLegacyFeed(Feed::Cenc, origin); // CENC from data.json: its 2026 API is not served here
        // Both feeds start empty, so nothing is listed until a test sets reports.
        setUsgs({});
        setCenc({});
        Response empty;
        // The week feed and the FDSN event query answer with an empty collection, so those
        // requests succeed with no quakes.
        empty.body = R"({"type":"FeatureCollection","metadata":{"count":0},"features":[]})";
        server.setRoute(QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"), empty);
        server.setRoute(QStringLiteral("/fdsnws/event/1/query"), empty);
    }
    // A new route takes effect only on the next poll, so tests wait with QTRY or waitForUsgs
    // before checking.
    void setUsgs(const QList<Report>& reports) {
        Response r;
        r.body = usgsFeed(reports);
        server.setRoute(usgsDay, r);
    }
    void setCenc(const QList<Report>& reports) {
        Response r;
        r.body = cencFeed(reports);
        server.setRoute(QStringLiteral("/data/data.json"), r);
    }
    void startWindow() {
        gui.start();
        auto* tabs = gui.find<QTabWidget>(QStringLiteral("PageControl3"));
        tabs->setCurrentWidget(gui.find<QWidget>(QStringLiteral("TabSheetLive"))); // its controls are built when first shown
        // The controller is looked up only after gui.start has built the window.
        feeds = gui.window().findChild<FeedsController*>();
        feeds->start();
        // Waits up to 20 s for the controller to have a catalogue before any test looks at the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT(feeds->catalogue() != nullptr, 20'000);
    }
    // Until the USGS feed was asked `more` times again: what it said has been taken.
    void waitForUsgs(int more = 2) {
        // Counts from the requests made so far, so only polls after this call count.
        const int before = server.requestCount(usgsDay);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(usgsDay) >= before + more, 20'000);
    }
    // Alarm texts are read from the event log in logged order, with the log prefix cut off.
    QStringList alarms() const {
        QStringList found;
        for (const QString& e : gui.events)
            if (e.startsWith(QStringLiteral("log [实时]地震提醒：")))
                found << e.mid(QStringLiteral("log [实时]地震提醒：").size());
        return found;
    }
    // Counts balloons whose text contains the given words, not only ones equal to them.
    int balloonsSaying(const QString& text) const {
        return int(std::count_if(gui.balloons.begin(), gui.balloons.end(),
                                 [&](const BalloonMessage& m) { return m.text.contains(text); }));
    }

    // Declared before gui, the server is built first and destroyed last, so it outlives the window
    // that polls it.
    LocalHttpServer server;
    GuiFixture gui;
    FeedsController* feeds = nullptr;
};

} // namespace

class TestLiveQuakes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Tracks one quake through a second agency, a rise across a rule and a restart, checking the
    // alarm count at each step.
    void oneAlarmPerQuakeAcrossAgenciesRestartsAndUpdates() {
        LiveFixture f;
        // Served before the window starts, so the first USGS answer already holds the quake.
        f.setUsgs({{QStringLiteral("us1"), 6.1, 29.59, 102.08, 2}});
        f.startWindow();
        QTRY_COMPARE_WITH_TIMEOUT(f.alarms().size(), 1, 20'000);
        // The words name the region found from the coordinates, not the feed's place text, which
        // is "somewhere".
        QVERIFY2(f.alarms().first().startsWith(QStringLiteral("M6.1 中国四川省 深度16公里 ")), qPrintable(f.alarms().first()));
        QCOMPARE(f.balloonsSaying(QStringLiteral("M6.1")), 1);
        // At least two sounds and exactly one popup note go with the single alarm.
        QTRY_VERIFY(f.gui.sounds.played.size() >= 2); // the sound pair
        QCOMPARE(f.gui.popupNotes().size(), 1);

        // CENC reports the same quake: one event, no second alarm.
        f.setCenc({{QStringLiteral("CC1"), 6.0, 29.59, 102.08, 2}});
        auto* list = f.gui.find<QTableView>(QStringLiteral("LiveQuakeList"));
        // CENC named in column 4 of the only row shows its report joined the USGS quake rather
        // than adding a row.
        QTRY_VERIFY_WITH_TIMEOUT(list->model()->index(0, 4).data().toString().contains(QStringLiteral("CENC")), 20'000);
        QCOMPARE(list->model()->rowCount(), 1);
        // Two more USGS polls give a second alarm the chance to appear before the count is
        // checked.
        f.waitForUsgs();
        QCOMPARE(f.alarms().size(), 1);

        // A quake below every rule, then lifted across the one for China.
        f.setUsgs({{QStringLiteral("us1"), 6.1, 29.59, 102.08, 2}, {QStringLiteral("us2"), 4.2, 36.0, 95.0, 1}});
        // us2 at M4.2 is listed first; the same id at 4.7 then alarms with the 更新： prefix.
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, 20'000);
        f.setUsgs({{QStringLiteral("us1"), 6.1, 29.59, 102.08, 2}, {QStringLiteral("us2"), 4.7, 36.0, 95.0, 1}});
        QTRY_COMPARE_WITH_TIMEOUT(f.alarms().size(), 2, 20'000);
        QVERIFY2(f.alarms().last().startsWith(QStringLiteral("更新：M4.7 ")), qPrintable(f.alarms().last()));

        // A restart with the same catalogue: nothing alarms again, though the feeds say it all once more.
        f.gui.closeWindow();
        // Events are cleared so alarms() sees only what the restarted window logs.
        f.gui.events.clear();
        f.startWindow();
        // Three polls give a repeated alarm time to show before the empty list is checked.
        f.waitForUsgs(3);
        QCOMPARE(f.alarms(), QStringList());
        QCOMPARE(f.gui.find<QTableView>(QStringLiteral("LiveQuakeList"))->model()->rowCount(), 2);
    }

    // A blast is listed by its kind and never alarms; a quake of the same size in China does. CENC's automatic
    // report and the formal one that replaces it are one quake, one row and one alarm.
    void blastsStayQuietAndCencFormalReportsReplaceAutomaticOnes() {
        LiveFixture f;
        f.startWindow();
        f.waitForUsgs();
        // A quarry blast at M4.8 and a quake at M4.6 in China: only the quake alarms.
        f.setUsgs({{QStringLiteral("us1"), 4.8, 37.87, 112.55, 3, QStringLiteral("quarry blast")},
                   {QStringLiteral("us2"), 4.6, 25.04, 101.55, 2}});
        auto* list = f.gui.find<QTableView>(QStringLiteral("LiveQuakeList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, 20'000);
        QTRY_COMPARE_WITH_TIMEOUT(f.alarms().size(), 1, 20'000);
        QVERIFY2(f.alarms().first().startsWith(QStringLiteral("M4.6 中国云南省")), qPrintable(f.alarms().first()));
        // The list is newest first here, so the three-minute-old blast is row 1 and its place ends
        // with the 爆破 label.
        QVERIFY2(list->model()->index(1, 2).data().toString().endsWith(QStringLiteral("（爆破）")),
                 qPrintable(list->model()->index(1, 2).data().toString()));
        f.waitForUsgs();
        QCOMPARE(f.alarms().size(), 1);

        // An automatic CENC report of a new M5.0 quake adds a third row and a second alarm.
        f.setCenc({{QStringLiteral("AU.20261217120101.1"), 5.0, 30.3, 102.9, 1}});
        QTRY_COMPARE_WITH_TIMEOUT(f.alarms().size(), 2, 20'000);
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 3, 20'000);
        // The formal report, a little moved and its magnitude revised; the automatic row leaves the list.
        f.setCenc({{QStringLiteral("CC.20261217121206.3"), 5.2, 30.35, 102.95, 1}});
        // Row 0 is the newest, the CENC quake; its magnitude column shows the formal 5.2.
        QTRY_VERIFY_WITH_TIMEOUT(list->model()->index(0, 1).data().toString().startsWith(QStringLiteral("5.2")), 20'000);
        f.waitForUsgs();
        // Still three rows and two alarms: the formal report took the automatic one's place, and
        // going from 5.0 to 5.2 raised no 更新 alarm.
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(f.alarms().size(), 2);
    }

    void homeDistanceDecidesSmallQuakes() {
        LiveFixture f;
        f.startWindow();
        f.waitForUsgs();
        // The home is set by typing Chengdu's coordinates and pressing the set button.
        f.gui.find<QLineEdit>(QStringLiteral("LiveHomeLatitude"))->setText(QStringLiteral("30.66"));
        f.gui.find<QLineEdit>(QStringLiteral("LiveHomeLongitude"))->setText(QStringLiteral("104.07"));
        QTest::mouseClick(f.gui.find<QPushButton>(QStringLiteral("LiveHomeSet")), Qt::LeftButton);
        // 150 km and 400 km from home, both in China, both below the rule for China.
        f.setUsgs({{QStringLiteral("near"), 3.2, 29.51, 103.25, 1}, {QStringLiteral("far"), 3.2, 27.5, 101.9, 1}});
        auto* list = f.gui.find<QTableView>(QStringLiteral("LiveQuakeList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, 20'000);
        f.waitForUsgs();
        // Only the 150 km quake alarms, its words carrying the distance; the one 400 km away stays
        // quiet.
        QCOMPARE(f.alarms().size(), 1);
        QVERIFY2(f.alarms().first().contains(QStringLiteral(" 距我150公里")), qPrintable(f.alarms().first()));
        // A set home adds a sixth column for the distance.
        QCOMPARE(list->model()->columnCount(), 6); // 距我(km)
    }

    // Until a source first answers, the strip says it waits (in grey); its first answer is no recovery.
    void sourcesWaitForTheirFirstAnswer() {
        LiveFixture f;
        Response slow;
        // CENC answers an empty list but only after 6 s, so it is still waiting when USGS has
        // answered.
        slow.body = cencFeed({});
        slow.delayMs = 6000; // long enough for USGS to answer first on a busy machine
        f.server.setRoute(QStringLiteral("/data/data.json"), slow);
        // The window starts without starting the feeds, so the strip can be read before any
        // request is made.
        f.gui.start();
        auto* tabs = f.gui.find<QTabWidget>(QStringLiteral("PageControl3"));
        tabs->setCurrentWidget(f.gui.find<QWidget>(QStringLiteral("TabSheetLive")));
        const auto strip = [&f](const char* key) {
            return f.gui.find<QLabel>(QStringLiteral("LiveHealth_") + QLatin1StringView(key))->text();
        };
        // Before the feeds start, every source shows the grey waiting mark.
        for (const char* key : {"UsgsFeed", "EmscFeed", "CencFeed", "GeofonFeed"})
            QVERIFY2(strip(key).contains(QStringLiteral("<span style='color:#808080'>● 等待首次连接</span>")),
                     qPrintable(strip(key)));
        f.feeds = f.gui.window().findChild<FeedsController*>();
        f.feeds->start();
        QTRY_VERIFY_WITH_TIMEOUT(strip("UsgsFeed").contains(QStringLiteral("● 正常")), 20'000);
        QVERIFY2(strip("CencFeed").contains(QStringLiteral("● 等待首次连接")), qPrintable(strip("CencFeed")));
        // CENC's first answer, when it finally comes, turns its strip to normal.
        QTRY_VERIFY_WITH_TIMEOUT(strip("CencFeed").contains(QStringLiteral("● 正常")), 20'000);
        QCOMPARE(f.balloonsSaying(QStringLiteral("已恢复")), 0);
        for (const QString& e : std::as_const(f.gui.events))
            QVERIFY2(!e.contains(QStringLiteral("已恢复")), qPrintable(e));
    }

    // Typing filters the home cities by any part of a name or province; a chosen city fills its coordinates.
    void homeCityPickerFiltersAndFills() {
        LiveFixture f;
        f.gui.start();
        auto* tabs = f.gui.find<QTabWidget>(QStringLiteral("PageControl3"));
        tabs->setCurrentWidget(f.gui.find<QWidget>(QStringLiteral("TabSheetLive")));
        auto* city = f.gui.find<QComboBox>(QStringLiteral("LiveHomeCity"));
        QVERIFY(city->count() > 300);
        const struct {
            const char* typed;
            const char* label;
            const char* latitude;
            const char* longitude;
        } cases[] = {
            {"成都", "成都（四川）", "30.67", "104.07"},  // from libgweather
            {"绵阳", "绵阳（四川）", "31.47", "104.68"},  // from GeoNames
            {"四川", "攀枝花（四川）", "26.59", "101.71"}, // by its province
            {"喀什", "喀什（新疆）", "39.45", "75.98"},
            {"康定", "康定（四川）", "30.00", "101.96"}, // a prefecture seat GeoNames gives no Chinese name
            {"香港", "香港", "22.32", "114.18"},
        };
        for (const auto& c : cases) {
            const QString label = QString::fromUtf8(c.label);
            // Sets the prefix as typing would and reads every row the completer offers.
            city->completer()->setCompletionPrefix(QString::fromUtf8(c.typed));
            QStringList offered;
            for (int row = 0; row < city->completer()->completionModel()->rowCount(); ++row)
                offered << city->completer()->completionModel()->index(row, 0).data().toString();
            // The wanted city must be offered and every offer must contain the typed text, so
            // typing 四川 finds cities by the province in their label.
            QVERIFY2(offered.contains(label), qPrintable(offered.join(u' ')));
            for (const QString& o : std::as_const(offered))
                QVERIFY2(o.contains(QString::fromUtf8(c.typed)), qPrintable(o));
            // setCurrentIndex does not emit activated, which QComboBox sends only for a user's
            // choice, so the signal is sent by hand to fill the coordinates.
            const int index = city->findText(label);
            city->setCurrentIndex(index);
            Q_EMIT city->activated(index);
            // Coordinates are filled as text with two decimals, as every case lists them.
            QCOMPARE(f.gui.find<QLineEdit>(QStringLiteral("LiveHomeLatitude"))->text(), QString::fromUtf8(c.latitude));
            QCOMPARE(f.gui.find<QLineEdit>(QStringLiteral("LiveHomeLongitude"))->text(), QString::fromUtf8(c.longitude));
        }
    }

    // Sends the same state change twice and the opposite change once; each notice must appear once
    // in the log and once as a balloon.
    void sourceNoticesOncePerChange() {
        LiveFixture f;
        f.startWindow();
        FeedsController* feeds = f.feeds;
        const auto lines = [&f](const QString& text) {
            return int(std::count_if(f.gui.events.begin(), f.gui.events.end(),
                                     [&](const QString& e) { return e.startsWith(QStringLiteral("log [实时]")) && e.contains(text); }));
        };
        Q_EMIT feeds->sourceHealthChanged(Feed::Usgs, HealthState::Stale, HealthState::Ok);
        Q_EMIT feeds->sourceHealthChanged(Feed::Usgs, HealthState::Stale, HealthState::Ok);
        Q_EMIT feeds->sourceHealthChanged(Feed::Usgs, HealthState::Ok, HealthState::Stale);
        // The log line is matched on longer words than the balloon, which is checked by the
        // notice's opening words alone.
        QCOMPARE(lines(QStringLiteral("数据源 USGS 已停止更新，最新地震在 ")), 1);
        QCOMPARE(f.balloonsSaying(QStringLiteral("数据源 USGS 已停止更新")), 1);
        QCOMPARE(lines(QStringLiteral("数据源 USGS 已恢复")), 1);
        QCOMPARE(f.balloonsSaying(QStringLiteral("数据源 USGS 已恢复")), 1);
    }

    void mapClickSelectsTheRow() {
        LiveFixture f;
        // Two quakes far apart; b is newer, so the older a sits in row 1.
        f.setUsgs({{QStringLiteral("a"), 5.0, 35.0, 140.0, 30}, {QStringLiteral("b"), 5.5, -20.0, -70.0, 20}});
        f.startWindow();
        auto* tabs = f.gui.find<QTabWidget>(QStringLiteral("PageControl3"));
        tabs->setCurrentWidget(f.gui.find<QWidget>(QStringLiteral("TabSheetLive")));
        auto* list = f.gui.find<QTableView>(QStringLiteral("LiveQuakeList"));
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, 20'000);
        auto* map = f.gui.find<LiveQuakeMap>(QStringLiteral("LiveQuakeMap"));
        // The older quake's id is read from its row's user role and looked up on the map.
        const qint64 older = list->model()->index(1, 0).data(Qt::UserRole).toLongLong();
        const QPoint at = map->positionOf(older);
        // The point must lie on the map before it is clicked.
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(map, Qt::LeftButton, {}, at);
        // Clicking the quake's marker makes its row current.
        QCOMPARE(list->currentIndex().row(), 1);
    }

    void speechWithoutAnEngineIsOffered_not() {
        LiveFixture f;
        // The reason set on the fixture's speech becomes the box's tooltip, and the box is left
        // disabled and unchecked.
        f.gui.speech.reason = QStringLiteral("没有可用的语音引擎");
        f.startWindow();
        auto* speak = f.gui.find<QCheckBox>(QStringLiteral("LiveSpeak"));
        QVERIFY(!speak->isEnabled());
        QCOMPARE(speak->toolTip(), QStringLiteral("没有可用的语音引擎"));
        QVERIFY(!speak->isChecked());
    }

    void speechFollowsTheSoundPair() {
        LiveFixture f;
        f.startWindow();
        f.gui.find<QCheckBox>(QStringLiteral("LiveSpeak"))->setChecked(true);
        // An M7.0 quake far from China still alarms, so its words are spoken once the box is
        // checked.
        f.setUsgs({{QStringLiteral("big"), 7.0, -20.0, -70.0, 1}});
        QTRY_COMPARE_WITH_TIMEOUT(f.gui.speech.said.size(), 1, 20'000);
        QVERIFY(f.gui.speech.said.first().startsWith(QStringLiteral("M7.0 ")));
        // Finds the speak event for the spoken words, then counts the sound events before it:
        // exactly two, the sound pair, must come first.
        const qsizetype spoken = f.gui.events.indexOf(QStringLiteral("speak ") + f.gui.speech.said.first());
        int soundsBefore = 0;
        for (qsizetype i = 0; i < spoken; ++i)
            soundsBefore += f.gui.events[i].startsWith(QStringLiteral("sound ")) ? 1 : 0;
        QCOMPARE(soundsBefore, 2);
    }
};

// QTEST_MAIN creates the full application object the window's widgets need.
QTEST_MAIN(TestLiveQuakes)
#include "test_live_quakes.moc"
