// CENC on its two sites, as the controller reads them from our own server on 127.0.0.1: the 2026 site's
// catalogue API for the last 7 days first; the old site's data.json in the same round when the API fails
// (its last 7 days only, asked conditionally); back to the API as soon as it answers. The program's clock
// runs a thousand times fast.
#include "LocalHttpServer.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "feeds/CencAddresses.h"
#include "feeds/FeedsController.h"
#include "support/BaseSeams.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::standin::Response)

namespace {

QByteArray beijing(const QDateTime& utc) {
    return utc.addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

QByteArray apiAnswer(const QByteArray& id, const QDateTime& time) {
    return R"({"message":"","code":0,"data":[{"id":1,"uniEventId":")" + id + R"(","oriTime":")" + beijing(time)
           + R"(","locName":"四川宜宾市","epiLon":104.85,"epiLat":28.2,"focDepth":10,"magType":"","magnitude":4.3,)"
             R"("eqType":"CC","isDeleted":0}]})";
}

QByteArray legacyEntry(const QByteArray& id, const QDateTime& time, double latitude) {
    return R"({"id":")" + id + R"(","time":")" + beijing(time) + R"(","latitude":)" + QByteArray::number(latitude)
           + R"(,"longitude":100,"depth":10,"magnitude":5.0,"location":"西藏"})";
}

Response json(const QByteArray& body, int status = 200) {
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

} // namespace

class TestCencSources : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> served; // fresh for each test: its counts start at 0
    LocalHttpServer nothing;
    std::unique_ptr<FeedsController> feeds;
    QStringList log;

    QString api() const { return QString::fromLatin1(cencCataloguePath); }
    QString legacy() const { return QString::fromLatin1(cencLegacyPath); }
    QString readingFrom() const { return feeds->health(Feed::Cenc).readingFrom; }
    QStringList cencIds() const {
        QStringList ids;
        for (const CatalogueEvent& e : feeds->catalogue()->eventsSince(Clock::now().toUTC().addDays(-30), -10))
            for (const QuakeEvent& r : feeds->catalogue()->reportsOf(e.id))
                if (r.source == Source::Cenc)
                    ids << r.id;
        ids.sort();
        return ids;
    }
    void start() {
        for (Feed f : {Feed::Usgs, Feed::Emsc, Feed::Geofon, Feed::SpaceWeather})
            HostSettings::setFeed(f, QStringLiteral("http://") + nothing.hostPort());
        HostSettings::setFeed(Feed::Cenc, QStringLiteral("http://") + served->hostPort());
        HostSettings::setLegacyFeed(Feed::Cenc, QStringLiteral("http://") + served->hostPort());
        FeedsController::Options options;
        options.inMemoryCatalogue = true;
        options.startDelayMs = 0;
        options.placeNamer = [](double, double) { return QString(); };
        feeds = std::make_unique<FeedsController>(options);
        connect(feeds.get(), &FeedsController::logLine, this, [this](const QString& line) { log << line; });
        feeds->start();
    }

private Q_SLOTS:
    void initTestCase() { resetBaseSeams(); }
    void init() {
        Clock::setTimeScaleForTests(0.001); // two minutes in 120 ms
        served = std::make_unique<LocalHttpServer>();
        log.clear();
    }
    void cleanup() {
        feeds.reset();
        served.reset();
        Clock::resetForTests();
        HostSettings::resetToDefaults();
    }

    // The API's query: the 7 days up to now in Beijing time, '+' for the space, asked every 2 minutes.
    void asksTheApiForTheLastSevenDays() {
        served->setRoute(api(), json(apiAnswer("CC1", Clock::now().toUTC().addSecs(-3600))));
        start();
        QTRY_VERIFY_WITH_TIMEOUT(served->requestCount(api()) >= 2, 20'000);
        const QDateTime now = Clock::now().toUTC();
        const RecordedRequest asked = served->requests().first();
        QVERIFY(asked.target.startsWith("/prodlaunch-web-backend/open/data/catalogs?orderBy=id&isAsc=false&startMg=0"
                                        "&endMg=10&startTime="));
        QVERIFY(asked.target.endsWith("&locationRange=2"));
        const QRegularExpressionMatch times =
            QRegularExpression(QStringLiteral("startTime=([^&]+)&endTime=([^&]+)")).match(QString::fromLatin1(asked.target));
        QVERIFY(times.hasMatch());
        const auto read = [](const QString& text) { // Beijing time to UTC
            const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd+HH:mm:ss"));
            return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(-8 * 3600);
        };
        const QDateTime start = read(times.captured(1));
        const QDateTime end = read(times.captured(2));
        QVERIFY2(qAbs(end.secsTo(now)) < 3600, qPrintable(times.captured(2))); // Beijing time, not UTC
        QCOMPARE(start.secsTo(end), 7 * 86400);
        for (const RecordedRequest& r : served->requests())
            QVERIFY(r.header("If-None-Match").isEmpty() && r.header("If-Modified-Since").isEmpty());
        QCOMPARE(served->requestCount(legacy()), 0);
        QCOMPARE(feeds->nextDelayMs(Feed::Cenc), 120'000);
        QCOMPARE(readingFrom(), QStringLiteral("CENC（新版网站）"));
        QCOMPARE(cencIds(), QStringList{QStringLiteral("CC1")});
        QVERIFY(feeds->requestUrl(Feed::Cenc).contains(api()));
    }

    // Whatever way the API fails, the same round reads data.json (only its last 7 days) and says so; the
    // API answering again is read from the next round on. The source stays well throughout.
    void fallsBackToDataJsonInTheSameRoundAndReturns_data() {
        QTest::addColumn<Response>("failure");
        QTest::newRow("404") << json("Not found", 404);
        QTest::newRow("500") << json("", 500);
        QTest::newRow("not JSON") << json("<html><body>维护中</body></html>");
        QTest::newRow("the service's error code") << json(R"({"message":"系统繁忙","code":500,"data":null})");
        QTest::newRow("no data") << json(R"({"message":"","code":0})");
    }
    void fallsBackToDataJsonInTheSameRoundAndReturns() {
        QFETCH(Response, failure);
        const QDateTime now = Clock::now().toUTC();
        served->setRoute(api(), failure);
        Response year = json("[" + legacyEntry("CC2", now.addSecs(-2 * 3600), 30) + ","
                             + legacyEntry("CC3", now.addDays(-10), 32) + "]");
        year.headers = {{"ETag", "\"year\""}};
        year.conditional = true;
        served->setRoute(legacy(), year);
        start();
        QSignalSpy switched(feeds.get(), &FeedsController::readingFromChanged);
        QSignalSpy firstReads(feeds.get(), &FeedsController::firstReadsFinished);

        QTRY_COMPARE_WITH_TIMEOUT(readingFrom(), QStringLiteral("CENC（旧版 data.json）"), 20'000);
        QCOMPARE(served->requestCount(api()), 1); // in the first round, right after the API
        QCOMPARE(cencIds(), QStringList{QStringLiteral("CC2")}); // ten days old: not read
        QCOMPARE(feeds->health(Feed::Cenc).failuresInARow, 0);
        QVERIFY(feeds->requestUrl(Feed::Cenc).endsWith(legacy()));
        // Each round tries the API first again; data.json is asked whether it changed.
        QTRY_VERIFY_WITH_TIMEOUT(served->requestCount(legacy()) >= 3, 20'000);
        QVERIFY(served->requestCount(api()) >= 3);
        bool conditional = false;
        for (const RecordedRequest& r : served->requests())
            conditional = conditional || (r.path == legacy().toUtf8() && r.header("If-None-Match") == "\"year\"");
        QVERIFY(conditional);
        QCOMPARE(healthStateName(feeds->health(Feed::Cenc).state), QStringLiteral("ok"));

        served->setRoute(api(), json(apiAnswer("CC1", now.addSecs(-3600))));
        QTRY_COMPARE_WITH_TIMEOUT(readingFrom(), QStringLiteral("CENC（新版网站）"), 20'000);
        QVERIFY(cencIds().contains(QStringLiteral("CC1")));
        const int legacyAsked = served->requestCount(legacy());
        QTRY_VERIFY_WITH_TIMEOUT(served->requestCount(api()) >= 6, 20'000);
        QCOMPARE(served->requestCount(legacy()), legacyAsked); // the API answers: data.json rests
        QCOMPARE(switched.size(), 2);
        QCOMPARE(firstReads.size(), 1);
        // Each change of site is said once in the log.
        QCOMPARE(log.filter(QStringLiteral("reading CencLegacyFeed")).size(), 1);
        QCOMPARE(log.filter(QStringLiteral("answers again")).size(), 1);
    }

    // Both sites down: one failure a round, with both reasons; the API's 429 is honoured.
    void bothSitesFailing() {
        Response busy = json("Too Many Requests", 429);
        busy.headers = {{"Retry-After", "900"}};
        served->setRoute(api(), busy);
        served->setRoute(legacy(), busy);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(feeds->health(Feed::Cenc).failuresInARow >= 1, 20'000);
        QCOMPARE(feeds->health(Feed::Cenc).failuresInARow, 1);
        QVERIFY(feeds->nextDelayMs(Feed::Cenc) >= 900'000);
        const QString why = feeds->health(Feed::Cenc).lastErrorText;
        QVERIFY2(why.startsWith(QStringLiteral("CencFeed: 429")) && why.endsWith(QStringLiteral("; 429 Too Many Requests")),
                 qPrintable(why));
        QCOMPARE(served->requestCount(api()), 1);
        QVERIFY(readingFrom().isEmpty()); // neither answered
    }
};

QTEST_GUILESS_MAIN(TestCencSources)
#include "test_cenc_sources.moc"
