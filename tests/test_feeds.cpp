// Today's sources at work: the health of a source, Chinese place names, and the controller polling our own
// servers on 127.0.0.1 (conditional requests, 304, 429 with Retry-After, errors, the EMSC WebSocket, a source
// without events under the program's clock).
#include "LocalHttpServer.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "feeds/CencAddresses.h"
#include "feeds/FeedsController.h"
#include "feeds/PlaceNames.h"
#include "support/BaseSeams.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

namespace {

const QByteArray usgsDay = R"({"type":"FeatureCollection","metadata":{"count":1},"features":[{"type":"Feature","properties":{"mag":5.2,"place":"Crete","time":1704067200000,"updated":1704067300000,"status":"reviewed","ids":",us1,","magType":"mww"},"geometry":{"type":"Point","coordinates":[25.1,35.2,12]},"id":"us1"}]})";

PlaceNames places() {
    return PlaceNames::load(QStringLiteral(VELMORA_SOURCE_DIR "/data/places.json"));
}

} // namespace

class TestFeeds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { resetBaseSeams(); }

    // retryAfterMs takes either a count of seconds or an HTTP date. For the date, it takes the gap
    // from now: 08:51:37 minus 08:49:37 is 120 s, so 120'000 ms. A date already past, or text that
    // fits neither form, gives 0 rather than a negative or unknown wait.
    void retryAfterInSecondsOrAsAnHttpDate() {
        const QDateTime now(QDate(2026, 12, 16), QTime(8, 49, 37), Qt::UTC);
        QCOMPARE(retryAfterMs("120", now), 120'000);
        QCOMPARE(retryAfterMs("Wed, 16 Dec 2026 08:51:37 GMT", now), 120'000);
        QCOMPARE(retryAfterMs("Wed, 16 Dec 2026 08:40:00 GMT", now), 0); // already past
        QCOMPARE(retryAfterMs("soon", now), 0);
    }

    // Each row describes one source relative to a fixed now. A -1 leaves the matching timestamp
    // unset. The column order has to match the QFETCH calls in healthStates.
    void healthStates_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("minutesSinceSuccess"); // -1: never
        QTest::addColumn<int>("hoursAnswering");      // since its first success; -1: never
        QTest::addColumn<int>("hoursSinceAdvance");   // its newest event moved on; -1: never had one
        QTest::addColumn<bool>("othersAdvanced");
        QTest::addColumn<int>("expected");
        QTest::newRow("never answered") << 0 << -1 << -1 << -1 << true << int(HealthState::Waiting);
        // A single failure is already an answer, so the source leaves Waiting even though it never
        // succeeded.
        QTest::newRow("first answer a failure") << 1 << -1 << -1 << -1 << true << int(HealthState::Ok);
        QTest::newRow("fresh") << 0 << 1 << 1 << 1 << true << int(HealthState::Ok);
        QTest::newRow("two failures") << 2 << 1 << 24 << 1 << true << int(HealthState::Ok);
        // The Down threshold lies between two and three failures in a row. Two failures still
        // count as Ok.
        QTest::newRow("three failures") << 3 << 1 << 24 << 1 << true << int(HealthState::Down);
        // The period is 60 s, and the last success was 4 minutes ago. That is more than three
        // periods without success, so the source is Late although it has only one failure.
        QTest::newRow("no success for three periods") << 1 << 4 << 24 << 1 << true << int(HealthState::Late);
        QTest::newRow("newest event 5 h, others moving") << 0 << 1 << 24 << 5 << true << int(HealthState::Ok);
        // The newest event moved on 7 h ago, not 5 h, and the other sources are advancing. That
        // crosses the staleness limit, which lies between 5 and 7 hours.
        QTest::newRow("newest event 7 h, others moving") << 0 << 1 << 24 << 7 << true << int(HealthState::Stale);
        // When no other source advanced, an old newest event does not make this one stale.
        QTest::newRow("newest event 7 h, all quiet") << 0 << 1 << 24 << 7 << false << int(HealthState::Ok);
        // A source with no event at all is judged by how long it has been answering instead.
        QTest::newRow("no event, answering a minute, others moving") << 0 << 1 << 0 << -1 << true << int(HealthState::Ok);
        QTest::newRow("no event, answering 5 h, others moving") << 0 << 1 << 5 << -1 << true << int(HealthState::Ok);
        QTest::newRow("no event, answering 7 h, others moving") << 0 << 1 << 7 << -1 << true << int(HealthState::Stale);
        QTest::newRow("no event, answering 7 h, all quiet") << 0 << 1 << 7 << -1 << false << int(HealthState::Ok);
    }
    // Each row is turned into a SourceHealth at 12:00 and evaluated with a 60'000 ms period.
    void healthStates() {
        QFETCH(int, failures);
        QFETCH(int, minutesSinceSuccess);
        QFETCH(int, hoursAnswering);
        QFETCH(int, hoursSinceAdvance);
        QFETCH(bool, othersAdvanced);
        QFETCH(int, expected);
        const QDateTime now(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);
        SourceHealth h;
        h.failuresInARow = failures;
        if (failures > 0)
            h.lastError = now.addSecs(-60);
        if (minutesSinceSuccess >= 0)
            h.lastSuccess = now.addSecs(-60 * minutesSinceSuccess);
        if (hoursAnswering >= 0)
            h.firstSuccess = std::min(h.lastSuccess, now.addSecs(-3600 * hoursAnswering - 60));
        if (hoursSinceAdvance >= 0)
            h.newestAdvance = now.addSecs(-3600 * hoursSinceAdvance);
        // States are compared by name so a failure prints readable states. The final true allows
        // the Stale verdict.
        QCOMPARE(healthStateName(evaluateHealth(h, now, 60'000, othersAdvanced, true)),
                 healthStateName(HealthState(expected)));
        // With the last argument false, no row may come out Stale, whatever its ages.
        QCOMPARE(evaluateHealth(h, now, 60'000, othersAdvanced, false) == HealthState::Stale, false);
    }

    void chinesePlaceNames_data() {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("expected");
        // Coordinates on land map to a country or province name. Points just off a coast get the
        // 附近海域 (nearby waters) suffix. Points far from land get the ocean's name.
        QTest::newRow("Sichuan") << 29.6 << 102.1 << QStringLiteral("中国四川省");
        QTest::newRow("Xinjiang") << 41.0 << 80.0 << QStringLiteral("中国新疆维吾尔自治区");
        QTest::newRow("Taiwan is China") << 23.8 << 121.0 << QStringLiteral("中国台湾省");
        QTest::newRow("off Hualien") << 23.9 << 122.2 << QStringLiteral("台湾省附近海域");
        QTest::newRow("Japan, Honshu") << 36.0 << 139.0 << QStringLiteral("日本");
        QTest::newRow("Chile") << -23.0 << -69.0 << QStringLiteral("智利");
        QTest::newRow("off Chile") << -23.0 << -71.5 << QStringLiteral("智利附近海域");
        QTest::newRow("far out in the Pacific") << -40.0 << -130.0 << QStringLiteral("太平洋");
        QTest::newRow("far out in the Indian Ocean") << -30.0 << 80.0 << QStringLiteral("印度洋");
        QTest::newRow("far out in the Atlantic") << 30.0 << -40.0 << QStringLiteral("大西洋");
        QTest::newRow("in the Arctic Ocean") << 85.0 << 0.0 << QStringLiteral("北冰洋");
        QTest::newRow("in the Southern Ocean") << -62.0 << -120.0 << QStringLiteral("南大洋");
    }
    void chinesePlaceNames() {
        // The static loads the data file once for all rows. The emptiness check fails early if the
        // file was not found, instead of giving a wrong name on every row.
        static const PlaceNames names = places();
        QVERIFY(!names.isEmpty());
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, expected);
        QCOMPARE(names.nameAt(lat, lon), expected);
    }

    // Constructing the controller alone must not poll, open a catalogue or create its file.
    // startDelayMs is 0, so anything scheduled at construction would have run during the 50 ms
    // wait.
    void nothingRunsUntilStarted() {
        LocalHttpServer server;
        HostSettings::setFeed(Feed::Usgs, QStringLiteral("http://") + server.hostPort());
        QTemporaryDir folder;
        FeedsController::Options options;
        options.cataloguePath = folder.filePath(QStringLiteral("events.sqlite"));
        options.startDelayMs = 0;
        options.placeNamer = [](double, double) { return QString(); };
        FeedsController feeds(options);
        QTest::qWait(50);
        QCOMPARE(server.requestCount(QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson")), 0);
        QVERIFY(!feeds.catalogue());
        QVERIFY(!QFile::exists(options.cataloguePath));
        // HostSettings is shared by every test, so the redirected feed is put back before the next
        // one runs.
        HostSettings::resetToDefaults();
    }

    void pollsPolitelyAndKeepsHealth() {
        // The program's clock is scaled so that waits of its minutes, such as the 60 s period and
        // the 900 s Retry-After, fit inside the test timeouts.
        Clock::setTimeScaleForTests(0.001);
        LocalHttpServer server;
        QWebSocketServer sockets(QStringLiteral("emsc"), QWebSocketServer::NonSecureMode);
        QVERIFY(sockets.listen(QHostAddress::LocalHost));
        const QString origin = QStringLiteral("http://") + server.hostPort();
        // Every HTTP feed, plus CENC's legacy site, points at one local server. EMSC points at the
        // local WebSocket server.
        for (Feed f : {Feed::Usgs, Feed::Cenc, Feed::Geofon, Feed::SpaceWeather})
            HostSettings::setFeed(f, origin);
        HostSettings::setLegacyFeed(Feed::Cenc, origin);
        HostSettings::setFeed(Feed::Emsc, QStringLiteral("http://127.0.0.1:%1").arg(sockets.serverPort()));
        const QString day = QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson");
        Response usgs;
        usgs.body = usgsDay;
        // The ETag should come back as If-None-Match on later requests. The max-age should stretch
        // the poll delay.
        usgs.headers = {{"ETag", "\"v1\""}, {"Cache-Control", "max-age=120"}};
        server.setRoute(day, usgs);
        Response week = usgs;
        week.body = R"({"type":"FeatureCollection","metadata":{"count":0},"features":[]})";
        server.setRoute(QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"), week);
        Response cenc;
        // CENC always answers 429 with a 900 s Retry-After, on both the catalogue path and the
        // legacy path.
        cenc.status = 429;
        cenc.headers = {{"Retry-After", "900"}};
        server.setRoute(QString::fromLatin1(cencCataloguePath), cenc); // both of its sites
        server.setRoute(QString::fromLatin1(cencLegacyPath), cenc);
        Response geofon;
        // GEOFON gets an HTML body, which is not FDSN text, so every poll of it fails.
        geofon.body = "<html>not here</html>";
        server.setRoute(QStringLiteral("/fdsnws/event/1/query"), geofon);

        FeedsController::Options options;
        options.inMemoryCatalogue = true;
        options.startDelayMs = 0;
        options.placeNamer = [](double, double) { return QStringLiteral("希腊"); };
        FeedsController feeds(options);
        // The spies are connected before start so that no early signal is missed.
        QSignalSpy added(&feeds, &FeedsController::eventsAdded);
        QSignalSpy health(&feeds, &FeedsController::sourceHealthChanged);
        QWebSocket* client = nullptr;
        // Each new connection replaces client. Clearing it later lets the test notice a reconnect.
        connect(&sockets, &QWebSocketServer::newConnection, this, [&] { client = sockets.nextPendingConnection(); });
        feeds.start();

        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 60'000);
        // eventsAdded carries a list of event ids. This takes the first id of the first emission.
        const qint64 id = added.first().first().value<QList<qint64>>().first();
        QCOMPARE(feeds.catalogue()->event(id)->placeZh, QStringLiteral("希腊"));
        // The next request asks whether anything changed; a 304 is a success with nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(day) >= 2, 60'000);
        bool conditional = false, namedAgent = false;
        // conditional is true if any day-feed request carried the ETag. namedAgent reflects only
        // the last day-feed request seen.
        for (const RecordedRequest& r : server.requests())
            if (r.path == day.toUtf8()) {
                conditional = conditional || r.header("If-None-Match") == "\"v1\"";
                namedAgent = r.header("User-Agent").startsWith("Velmora/");
            }
        QVERIFY(conditional);
        QVERIFY(namedAgent);
        QCOMPARE(feeds.nextDelayMs(Feed::Usgs), 120'000); // the service's max-age, above the 60 s period
        Response notModified;
        notModified.status = 304;
        server.setRoute(day, notModified);
        // Two further 304 answers must add no event and leave the failure count at 0.
        const int before = server.requestCount(day);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(day) >= before + 2, 60'000);
        QCOMPARE(added.size(), 1);
        QCOMPARE(feeds.health(Feed::Usgs).failuresInARow, 0);

        // 429: the next request waits at least as long as Retry-After says (longer as the back-off grows).
        QTRY_VERIFY_WITH_TIMEOUT(feeds.health(Feed::Cenc).failuresInARow >= 1, 60'000);
        // 900 s of Retry-After is 900'000 ms, the lower bound for the next CENC delay.
        QVERIFY(feeds.nextDelayMs(Feed::Cenc) >= 900'000);
        QVERIFY(feeds.health(Feed::Cenc).lastErrorText.contains(QStringLiteral("429")));
        // An answer that is no FDSN text, three times: down, with its reason.
        QTRY_VERIFY_WITH_TIMEOUT(feeds.health(Feed::Geofon).state == HealthState::Down, 120'000);
        QVERIFY(feeds.health(Feed::Geofon).lastErrorText.contains(QStringLiteral("not FDSN")));
        bool saidDown = false;
        // Each sourceHealthChanged emission carries the feed first and the new state second.
        for (const QList<QVariant>& change : std::as_const(health))
            saidDown = saidDown || (change[0].value<Feed>() == Feed::Geofon && change[1].value<HealthState>() == HealthState::Down);
        QVERIFY(saidDown);

        // The WebSocket brings a new event; once it closes, the query fills the gap after the reconnect.
        QTRY_VERIFY_WITH_TIMEOUT(client != nullptr, 60'000);
        const QString query = QStringLiteral("/fdsnws/event/1/query");
        // An EMSC create message. The coordinates give depth as -33.0 and the properties as 33.0,
        // and the stored event must have 33.0 km.
        client->sendTextMessage(QStringLiteral(
            R"({"action":"create","data":{"geometry":{"type":"Point","coordinates":[140.0,-10.0,-33.0]},"type":"Feature","id":"E9","properties":{"lastupdate":"2024-01-01T00:01:00Z","magtype":"mb","lon":140.0,"auth":"EMSC","lat":-10.0,"depth":33.0,"unid":"E9","mag":5.5,"time":"2024-01-01T00:00:00Z","flynn_region":"NEW GUINEA"}}})"));
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 2, 60'000);
        QCOMPARE(feeds.catalogue()->event(added.last().first().value<QList<qint64>>().first())->preferred.depthKm, 33.0);
        // The query count is taken before closing. After the reconnect, any further GEOFON-path
        // request shows the gap being filled.
        const int queriesBefore = server.requestCount(query);
        QWebSocket* first = client;
        client = nullptr;
        first->close();
        QTRY_VERIFY_WITH_TIMEOUT(client != nullptr, 60'000);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(query) > queriesBefore, 60'000);
        // The clock and the feed settings are shared, so both are restored before the next test.
        Clock::resetForTests();
        HostSettings::resetToDefaults();
    }

    // CENC answers with an empty list while USGS has news: waiting before its first answer, then ok for six
    // hours of the program's clock, stale after that.
    void sourceWithoutEventsTurnsStaleAfterSixHours() {
        // setNowForTests receives a lambda without captures, so the offset lives in a static. It
        // is reset at each run so that a rerun starts at the real now.
        static qint64 offsetMs = 0;
        offsetMs = 0;
        Clock::setNowForTests([] { return QDateTime::currentDateTimeUtc().addMSecs(offsetMs); });
        Clock::setTimeScaleForTests(0.001);
        // The server named nothing has no routes set. EMSC, GEOFON, space weather and CENC's
        // legacy site point at it, leaving only USGS and the CENC catalogue path with data.
        LocalHttpServer server, nothing;
        const QString origin = QStringLiteral("http://") + server.hostPort();
        HostSettings::setFeed(Feed::Usgs, origin);
        HostSettings::setFeed(Feed::Cenc, origin);
        for (Feed f : {Feed::Emsc, Feed::Geofon, Feed::SpaceWeather})
            HostSettings::setFeed(f, QStringLiteral("http://") + nothing.hostPort());
        HostSettings::setLegacyFeed(Feed::Cenc, QStringLiteral("http://") + nothing.hostPort());
        const QString day = QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson");
        const QString cencPath = QString::fromLatin1(cencCataloguePath);
        Response usgs;
        usgs.body = usgsDay;
        server.setRoute(day, usgs);
        server.setRoute(QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"), usgs);
        Response cenc;
        // CENC answers successfully with an empty data list, so it never has a newest event.
        cenc.body = R"({"message":"","code":0,"data":[]})";
        server.setRoute(cencPath, cenc);

        FeedsController::Options options;
        options.inMemoryCatalogue = true;
        options.startDelayMs = 0;
        options.placeNamer = [](double, double) { return QString(); };
        FeedsController feeds(options);
        QSignalSpy changes(&feeds, &FeedsController::sourceHealthChanged);
        // Before start, no source has answered, so each reports waiting.
        for (Feed f : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon})
            QCOMPARE(healthStateName(feeds.health(f).state), QStringLiteral("waiting"));
        feeds.start();
        // answered waits for more further CENC requests, then for a success within a minute of the
        // shifted now. This ensures health reflects the current offset.
        const auto answered = [&](int more) {
            const int before = server.requestCount(cencPath);
            QTRY_VERIFY_WITH_TIMEOUT(server.requestCount(cencPath) >= before + more, 60'000);
            QTRY_VERIFY_WITH_TIMEOUT(feeds.health(Feed::Cenc).lastSuccess.secsTo(Clock::now()) < 60, 60'000);
        };
        answered(3);
        // The first USGS event sets its newestAdvance. This is what the stale rule for CENC
        // compares against.
        QVERIFY(feeds.health(Feed::Usgs).newestAdvance.isValid());
        QCOMPARE(healthStateName(feeds.health(Feed::Cenc).state), QStringLiteral("ok"));

        // Five hours on, USGS brings a new quake; CENC still has none and is not stale yet.
        offsetMs = 5 * 3600'000LL;
        // The new time is 18'000'000 ms later, which is 5 hours. The changed ids make it a
        // different quake rather than an update of us1.
        usgs.body.replace("1704067200000", "1704085200000").replace("\"us1\"", "\"us2\"").replace(",us1,", ",us2,");
        server.setRoute(day, usgs);
        // USGS's newestAdvance must fall within the last hour of the shifted clock. This shows the
        // new quake registered as an advance.
        QTRY_VERIFY_WITH_TIMEOUT(feeds.health(Feed::Usgs).newestAdvance.msecsTo(Clock::now()) < 3600'000, 60'000);
        answered(2);
        QCOMPARE(healthStateName(feeds.health(Feed::Cenc).state), QStringLiteral("ok"));

        // Seven hours after its first answer without an event, while USGS moved on within six: stale.
        offsetMs = 7 * 3600'000LL;
        QTRY_COMPARE_WITH_TIMEOUT(healthStateName(feeds.health(Feed::Cenc).state), QStringLiteral("stale"), 60'000);
        int staleNotices = 0;
        // The signal fires on changes of state only, so repeated polls while stale must yield
        // exactly one Stale notice.
        for (const QList<QVariant>& change : std::as_const(changes))
            staleNotices += change[0].value<Feed>() == Feed::Cenc && change[1].value<HealthState>() == HealthState::Stale;
        QCOMPARE(staleNotices, 1);
        // USGS advanced 2 hours ago, so it stays ok.
        QCOMPARE(healthStateName(feeds.health(Feed::Usgs).state), QStringLiteral("ok"));
        Clock::resetForTests();
        HostSettings::resetToDefaults();
    }
};

// A core application without GUI still runs the event loop that timers, sockets and QTRY waits
// depend on.
QTEST_GUILESS_MAIN(TestFeeds)
#include "test_feeds.moc"
