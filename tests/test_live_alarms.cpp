// The live tab's alarm decision as a table: which news about a quake alarms, and with what words; the list's
// filters and each agency's event page.
#include "live/LiveAlarms.h"
#include "live/LiveQuakeModel.h"

#include <QTest>
#include <cmath>

using namespace velmora;

// Registering both types lets the data functions store them in QTest columns and lets QFETCH read
// them back.
Q_DECLARE_METATYPE(velmora::LiveQuake)
Q_DECLARE_METATYPE(velmora::QuakeFilter)

namespace {
// One fixed instant is both the quakes' reference and the now passed to alarmFor, so every age in
// minutes below is exact.
const QDateTime now(QDate(2026, 12, 17), QTime(4, 52), Qt::UTC);
const Home chengdu{QStringLiteral("成都"), 30.66, 104.07};

// Formats a quake time the way the expected words show it, as local HH:mm, so the expected texts
// hold in any time zone the tests run in.
QString clockOf(int minutesAgo) {
    return now.addSecs(-60 * minutesAgo).toLocalTime().toString(QStringLiteral("HH:mm"));
}

// Every report gets the same id, place and a 16 km depth, which is why each expected text says
// 深度16公里; kmFromChina is taken as given, not worked out from the coordinates.
LiveQuake quakeAt(double magnitude, double lat, double lon, double kmFromChina, int minutesAgo = 1) {
    LiveQuake q;
    q.id = 1;
    q.time = now.addSecs(-60 * minutesAgo);
    q.latitude = lat;
    q.longitude = lon;
    q.depthKm = 16;
    q.magnitude = magnitude;
    q.place = QStringLiteral("四川甘孜州泸定县");
    q.kmFromChina = kmFromChina;
    return q;
}
} // namespace

class TestLiveAlarms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a quake, what the alarm memory holds for it (its kind, the magnitude seen
    // before, whether the list is being filled for the first time), whether a home is set, and the
    // exact words expected.
    void alarmFor_data() {
        QTest::addColumn<LiveQuake>("quake");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("before");
        QTest::addColumn<bool>("firstFilling");
        QTest::addColumn<bool>("withHome");
        QTest::addColumn<QString>("expected"); // empty: no alarm
        // The reference quake: M6.1 inside China, one minute old, so its words end with the clock
        // of that minute.
        const LiveQuake luding = quakeAt(6.1, 29.59, 102.08, 0);
        const QString words = QStringLiteral("M6.1 四川甘孜州泸定县 深度16公里 ") + clockOf(1);
        QTest::newRow("new, M6 anywhere") << luding << int(AlarmMemory::New) << 0.0 << false << false << words;
        QTest::newRow("new, with home: distance said")
            << luding << int(AlarmMemory::New) << 0.0 << false << true << words + QStringLiteral(" 距我225公里");
        // Already alarmed at 6.0 or 6.2, a 6.1 report stays quiet: neither a second agency nor a
        // small revision alarms again.
        QTest::newRow("alarmed, a second agency") << luding << int(AlarmMemory::Alarmed) << 6.0 << false << false << QString();
        QTest::newRow("alarmed, small update") << luding << int(AlarmMemory::Alarmed) << 6.2 << false << false << QString();
        // A magnitude that crosses 6 from below alarms again with the 更新： prefix, whether the
        // quake was only seen at 5.8 or already alarmed at 4.6 under a lower rule.
        QTest::newRow("seen below 6, lifted across it")
            << luding << int(AlarmMemory::Seen) << 5.8 << false << false << QStringLiteral("更新：") + words;
        QTest::newRow("alarmed at 4.6, lifted across 6") << luding << int(AlarmMemory::Alarmed) << 4.6 << false << false
                                                          << QStringLiteral("更新：") + words;
        // Near China, M4.6 alarms at 250 km but not at 400 km, and M4.4 inside China stays quiet,
        // so the limits lie between those distances and between those magnitudes.
        const LiveQuake nearChina = quakeAt(4.6, 40, 130, 250);
        QTest::newRow("M4.6 within 300 km of China") << nearChina << int(AlarmMemory::New) << 0.0 << false << false
                                                      << QStringLiteral("M4.6 四川甘孜州泸定县 深度16公里 ") + clockOf(1);
        QTest::newRow("M4.6 400 km from China") << quakeAt(4.6, 40, 130, 400) << int(AlarmMemory::New) << 0.0 << false
                                                << false << QString();
        QTest::newRow("M4.4 in China") << quakeAt(4.4, 30, 103, 0) << int(AlarmMemory::New) << 0.0 << false << false
                                       << QString();
        // From Chengdu: 128 km, and 353 km.
        QTest::newRow("M3.2 near home") << quakeAt(3.2, 29.98, 103.0, 0) << int(AlarmMemory::New) << 0.0 << false
                                        << true << QStringLiteral("M3.2 四川甘孜州泸定县 深度16公里 ") + clockOf(1) + QStringLiteral(" 距我128公里");
        // Small quakes depend on the home: M3.2 at 128 km alarms with the distance said, at 353 km
        // it does not, and with no home the near one is quiet too.
        QTest::newRow("M3.2 far from home") << quakeAt(3.2, 27.9, 102.27, 0) << int(AlarmMemory::New) << 0.0 << false
                                            << true << QString();
        QTest::newRow("M3.2 near no home") << quakeAt(3.2, 29.98, 103.0, 0) << int(AlarmMemory::New) << 0.0 << false
                                           << false << QString();
        // On the first filling the age decides: an 11-minute-old M6.1 stays quiet while a
        // 9-minute-old one alarms with its own clock.
        QTest::newRow("first filling, 11 minutes old")
            << quakeAt(6.1, 29.59, 102.08, 0, 11) << int(AlarmMemory::New) << 0.0 << true << false << QString();
        QTest::newRow("first filling, 9 minutes old")
            << quakeAt(6.1, 29.59, 102.08, 0, 9) << int(AlarmMemory::New) << 0.0 << true << false
            << QStringLiteral("M6.1 四川甘孜州泸定县 深度16公里 ") + clockOf(9);
        // A deleted report stays quiet even at M6.1.
        LiveQuake deleted = luding;
        deleted.deleted = true;
        QTest::newRow("deleted") << deleted << int(AlarmMemory::New) << 0.0 << false << false << QString();
        // Each of these other kinds stays quiet at M6.1, in a row named by eventKindName.
        for (EventKind other : {EventKind::QuarryBlast, EventKind::Explosion, EventKind::NuclearExplosion,
                                EventKind::Volcanic, EventKind::Landslide, EventKind::Other}) {
            LiveQuake notAQuake = luding;
            notAQuake.kind = other;
            QTest::addRow("%s: never an alarm", qPrintable(eventKindName(other)))
                << notAQuake << int(AlarmMemory::New) << 0.0 << false << false << QString();
        }
        // A suspected earthquake alarms with the same words as a confirmed one.
        LiveQuake suspected = luding;
        suspected.kind = EventKind::SuspectedEarthquake;
        QTest::newRow("a suspected earthquake alarms") << suspected << int(AlarmMemory::New) << 0.0 << false << false << words;
        // The tsunami flag appends advice to follow official tsunami information after the usual
        // words.
        LiveQuake tsunami = luding;
        tsunami.tsunami = true;
        QTest::newRow("tsunami flag: the advice said")
            << tsunami << int(AlarmMemory::New) << 0.0 << false << false << words + QStringLiteral(" 海域较大地震，请关注官方海啸信息");
        // A NaN magnitude, a report not yet sized, gives no alarm.
        QTest::newRow("no magnitude yet") << quakeAt(std::nan(""), 29.59, 102.08, 0) << int(AlarmMemory::New) << 0.0
                                          << false << false << QString();
    }
    void alarmFor() {
        QFETCH(LiveQuake, quake);
        QFETCH(int, kind);
        QFETCH(double, before);
        QFETCH(bool, firstFilling);
        QFETCH(bool, withHome);
        QFETCH(QString, expected);
        // The memory is rebuilt from the row's plain columns; its kind travels as an int and is
        // cast back.
        const AlarmMemory memory{AlarmMemory::Kind(kind), before, firstFilling};
        const std::optional<Home> home = withHome ? std::optional<Home>(chengdu) : std::nullopt;
        // The default rules are used, so these rows pin down the defaults as well as the decision.
        const std::optional<QString> text = velmora::alarmFor(quake, memory, defaultAlarmRules(), home, now);
        // No alarm becomes an empty string, matching the rows whose expected text is empty.
        QCOMPARE(text.value_or(QString()), expected);
    }

    // Edited rules survive writing to text and reading back, empty text yields the defaults, a
    // home round-trips, and no home reads back as none.
    void rulesAndHomeRoundTrip() {
        AlarmRules rules = defaultAlarmRules();
        rules[1].withinKm = 500;
        rules[2].minMagnitude = 2.5;
        QCOMPARE(alarmRulesFrom(alarmRulesText(rules)), rules);
        QCOMPARE(alarmRulesFrom(QString()), defaultAlarmRules());
        QVERIFY(homeFrom(homeText(chengdu)) == chengdu);
        QVERIFY(!homeFrom(homeText(std::nullopt)));
    }

    void filters_data() {
        QTest::addColumn<QuakeFilter>("filter");
        QTest::addColumn<bool>("passes");
        // Every filter is tried on one M4.2 quake in China; the default filter passes it, M5 and
        // above rejects it, and the place filter finds 泸定 in its place but not 智利.
        QTest::newRow("all") << QuakeFilter{} << true;
        QTest::newRow("M5 and above") << QuakeFilter{5, QuakeFilter::World, {}} << false;
        QTest::newRow("China and around") << QuakeFilter{0, QuakeFilter::ChinaAndAround, {}} << true;
        QTest::newRow("near me") << QuakeFilter{0, QuakeFilter::NearMe, {}} << true;
        QTest::newRow("place found") << QuakeFilter{0, QuakeFilter::World, QStringLiteral("泸定")} << true;
        QTest::newRow("place not found") << QuakeFilter{0, QuakeFilter::World, QStringLiteral("智利")} << false;
    }
    void filters() {
        QFETCH(QuakeFilter, filter);
        QFETCH(bool, passes);
        // Chengdu is the home the near-me filter measures from, with 200 passed as the last
        // argument.
        QCOMPARE(velmora::passes(filter, quakeAt(4.2, 29.98, 103.0, 0), chengdu, 200), passes);
    }

    void eventPages_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("page");
        // USGS, EMSC and GEOFON pages are built by putting the report's id into a fixed address.
        QTest::newRow("USGS") << int(Source::Usgs) << QStringLiteral("us7000tbwb")
                              << QStringLiteral("https://earthquake.usgs.gov/earthquakes/eventpage/us7000tbwb");
        QTest::newRow("EMSC") << int(Source::Emsc) << QStringLiteral("20261012_0000363")
                              << QStringLiteral("https://www.seismicportal.eu/eventdetails.html?unid=20261012_0000363");
        QTest::newRow("GEOFON") << int(Source::Geofon) << QStringLiteral("gfz2026qrfy")
                                << QStringLiteral("https://geofon.gfz.de/eqinfo/event.php?id=gfz2026qrfy");
        // CENC's 2026 site: its front page, which lists the quick reports, for every report.
        QTest::newRow("CENC") << int(Source::Cenc) << QStringLiteral("CC1774327070000")
                              << QStringLiteral("https://www.cenc.ac.cn/");
        // Both CENC id styles, the newer one and data.json's, lead to the same front page.
        QTest::newRow("CENC, an id of data.json") << int(Source::Cenc) << QStringLiteral("CC20191212100824")
                                                  << QStringLiteral("https://www.cenc.ac.cn/");
    }
    void eventPages() {
        QFETCH(int, source);
        QFETCH(QString, id);
        QFETCH(QString, page);
        QuakeEvent report;
        report.source = Source(source);
        report.id = id;
        // Only source and id are set on the report, so the page can depend on nothing else.
        QCOMPARE(eventPageUrl(report), page);
    }
};

// The GUI-less main suffices: these tests build no widgets.
QTEST_GUILESS_MAIN(TestLiveAlarms)
#include "test_live_alarms.moc"
