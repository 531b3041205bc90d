// The stand-in's feeds, read by the program's own readers, catalogue and controller: every format it serves,
// the changes it makes (new events, updates, deletions, two agencies' reports of one quake), the fault kinds
// of today's services (429, not-json, stale) and the EMSC WebSocket.
#include "SimulatedServices.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "feeds/CencAddresses.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedReaders.h"
#include "feeds/FeedsController.h"
#include "support/Awaited.h"
#include "support/BaseSeams.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>
#include <memory>

using namespace velmora;
using velmora::sim::SimulatedFeeds;
using velmora::sim::SimulatedServices;
using Fault = SimulatedServices::Fault;

namespace {

// The addresses exactly as FeedsController asks for them.
const QString usgsDay = QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson");
const QString usgsWeek = QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson");
const QString emscQuery = QStringLiteral("/fdsnws/event/1/query?format=json&limit=200&minmag=2.5&orderby=time");
const QString cencList = QStringLiteral("/data/data.json");
const QString geofonQuery = QStringLiteral("/fdsnws/event/1/query?format=text&limit=200&minmag=2.5");

enum class Format { Usgs, Emsc, Cenc, CencCatalogue, Geofon, Dst, Sunspots, F107 };

QString cencCatalogue() {
    return cencCatalogueQuery(QDateTime::currentDateTimeUtc());
}

Format formatOf(const QString& address) {
    if (address.startsWith(u"/earthquakes"))
        return Format::Usgs;
    if (address.contains(u"format=json"))
        return Format::Emsc;
    if (address.contains(u"format=text"))
        return Format::Geofon;
    if (address.startsWith(QLatin1StringView(cencCataloguePath)))
        return Format::CencCatalogue;
    if (address.contains(u"dst"))
        return Format::Dst;
    if (address.contains(u"ssn"))
        return Format::Sunspots;
    if (address.contains(u"f107"))
        return Format::F107;
    return Format::Cenc;
}

ReadResult readEvents(Format format, const QByteArray& body) {
    switch (format) {
    case Format::Usgs:
        return readUsgsGeoJson(body);
    case Format::Emsc:
        return readEmscJson(body);
    case Format::Geofon:
        return readFdsnText(body, Source::Geofon);
    case Format::CencCatalogue:
        return readCencCatalogue(body);
    default:
        return readCencJson(body);
    }
}

TransferResult fetch(const SimulatedServices& sim, const QString& address, const QByteArray& etag = {}) {
    TransferRequest request;
    request.url = QStringLiteral("http://") + sim.hostPort() + address;
    request.limits = defaultTransferLimits();
    if (!etag.isEmpty())
        request.headers.append({"If-None-Match", etag});
    return test::transferred(request);
}

QStringList idsOf(const ReadResult& read) {
    QStringList ids;
    for (const QuakeEvent& e : read.events)
        ids << e.id;
    return ids;
}

} // namespace

class TestStandInFeeds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { test::resetBaseSeams(); }
    void cleanup() { test::resetBaseSeams(); }

    // (a) Every format, as the readers read it: events without a skipped one, series that end now.
    void everyFormatIsRead_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("USGS day") << usgsDay;
        QTest::newRow("USGS week") << usgsWeek;
        QTest::newRow("EMSC query") << emscQuery;
        QTest::newRow("CENC list") << cencList;
        QTest::newRow("CENC catalogue API") << cencCatalogue();
        QTest::newRow("GEOFON query") << geofonQuery;
        QTest::newRow("Dst") << QStringLiteral("/json/geospace/geospace_dst_7_day.json");
        QTest::newRow("sunspots") << QStringLiteral("/json/solar-cycle/swpc_observed_ssn.json");
        QTest::newRow("F10.7") << QStringLiteral("/json/f107_cm_flux.json");
    }
    void everyFormatIsRead() {
        QFETCH(QString, address);
        SimulatedServices sim;
        for (int i = 0; i < 11; ++i)
            sim.advance();
        const TransferResult answer = fetch(sim, address);
        QVERIFY2(answer.complete && answer.status == 200, qPrintable(answer.error));
        QCOMPARE(answer.header("Cache-Control"), QByteArray("max-age=60"));
        const Format format = formatOf(address);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (format >= Format::Dst) {
            const SpaceWeatherSeries series = format == Format::Dst        ? SpaceWeatherSeries::Dst
                                              : format == Format::Sunspots ? SpaceWeatherSeries::SunspotNumber
                                                                           : SpaceWeatherSeries::F107Flux;
            const SpaceWeatherResult read = readSpaceWeather(answer.body, series, now);
            QVERIFY2(read.ok(), qPrintable(read.error));
            QVERIFY(read.points.size() >= 30);
            QVERIFY(read.points.last().time <= now);
            QVERIFY(read.points.last().time.secsTo(now) < 2 * 86400);
            // SWPC's three readings a day: the chart takes the Noon one.
            if (format == Format::F107)
                QVERIFY(read.skippedRows.size() >= 2 * (read.points.size() - 1));
            return;
        }
        const ReadResult read = readEvents(format, answer.body);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.skipped, 0);
        QVERIFY(!read.events.isEmpty());
        for (const QuakeEvent& e : read.events) {
            QVERIFY(e.hasMagnitude() && e.magnitude >= 2.5);
            QVERIFY(e.depthKm > 0); // EMSC's negative height read as a depth
            QVERIFY(e.time <= now && e.time.secsTo(now) < 86400);
        }
        if (format == Format::Cenc || format == Format::CencCatalogue) // Beijing time: as recent as the others
            QVERIFY(read.events.first().time.secsTo(now) < 3600);
    }

    // The catalogue API answers a query of its times, in its envelope, with automatic (AU) and formal (CC)
    // reports; a fault set on its path applies to every query of it, and data.json is served beside it.
    void theCatalogueApiAnswersItsWindow() {
        SimulatedServices sim;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int day = 12; day >= 1; --day)
            sim.advanceAt(now.addDays(-day));
        const ReadResult week = readCencCatalogue(fetch(sim, cencCatalogueQuery(now)).body);
        const ReadResult all = readCencCatalogue(fetch(sim, QString::fromLatin1(cencCataloguePath)).body);
        QVERIFY2(week.ok() && all.ok(), qPrintable(week.error + all.error));
        QVERIFY(!week.events.isEmpty());
        QVERIFY(week.events.size() < all.events.size());
        QSet<QuakeStatus> statuses;
        for (const QuakeEvent& e : week.events) {
            QVERIFY2(e.time >= now.addDays(-7).addSecs(-60), qPrintable(e.id));
            QCOMPARE(e.id.left(2), e.status == QuakeStatus::Automatic ? QStringLiteral("AU") : QStringLiteral("CC"));
            statuses << e.status;
        }
        QCOMPARE(statuses, (QSet<QuakeStatus>{QuakeStatus::Automatic, QuakeStatus::Reviewed}));
        QVERIFY(fetch(sim, cencCatalogueQuery(now)).header("ETag").isEmpty()); // a query's answer is never conditional

        sim.setFault(QString::fromLatin1(cencCataloguePath), SimulatedServices::Fault::NotFound404);
        QCOMPARE(fetch(sim, cencCatalogueQuery(now)).status, 404);
        QCOMPARE(fetch(sim, cencList).status, 200);
        sim.setFault(QString::fromLatin1(cencCataloguePath), SimulatedServices::Fault::NotJson);
        QVERIFY(!readCencCatalogue(fetch(sim, cencCatalogueQuery(now)).body).ok());
        sim.clearFaults();
        sim.setFault(cencList, SimulatedServices::Fault::NotFound404);
        QCOMPARE(fetch(sim, cencList).status, 404);
        QCOMPARE(readCencCatalogue(fetch(sim, cencCatalogueQuery(now)).body).events.size(), week.events.size());
        QVERIFY(sim.hostsIni().contains(QStringLiteral("CencLegacyFeed=http://")));
    }

    // (b) What the catalogue makes of the stand-in's changes, read through every event feed after each advance.
    void theCatalogueSeesEveryChange() {
        SimulatedServices sim;
        EventCatalogue catalogue(QString(), [](double, double) { return QString(); });
        QVERIFY(catalogue.isOpen());
        QHash<int, CatalogueChanges> byVersion;
        for (int version = 1; version <= 8; ++version) {
            if (version > 1)
                sim.advance();
            CatalogueChanges& changes = byVersion[version];
            for (const QString& address : {usgsDay, usgsWeek, emscQuery, cencList, geofonQuery}) {
                const TransferResult answer = fetch(sim, address);
                QVERIFY2(answer.complete && answer.status == 200, qPrintable(address + answer.error));
                const ReadResult read = readEvents(formatOf(address), answer.body);
                QVERIFY2(read.ok(), qPrintable(read.error));
                const CatalogueChanges c = catalogue.ingest(read.events);
                changes.added += c.added;
                changes.updated += c.updated;
                changes.deleted += c.deleted;
                changes.mergedAway += c.mergedAway;
            }
            QVERIFY2(byVersion[version].mergedAway.isEmpty(), "reports go straight to their event");
        }
        auto eventOf = [&catalogue](int quake) {
            return catalogue.eventOfReport(Source::Usgs, SimulatedFeeds::usgsId(quake));
        };

        // One event per quake, each new at its own version: nothing merged that should not be.
        QSet<qint64> events;
        for (int quake = 1; quake <= 8; ++quake) {
            QVERIFY(eventOf(quake));
            QVERIFY2(byVersion[quake].added.contains(*eventOf(quake)), qPrintable(QString::number(quake)));
            events.insert(*eventOf(quake));
        }
        QCOMPARE(events.size(), 8);
        QCOMPARE(catalogue.eventCount(), 8);

        struct Expected {
            const char* what;
            int version;
            int quake;
        };
        const Expected changes[] = {{"update", 3, 2}, {"update", 6, 5}, {"deletion", 7, 5}};
        for (const Expected& c : changes) {
            const CatalogueChanges& at = byVersion[c.version];
            const bool seen = QByteArray(c.what) == "update" ? at.updated.contains(*eventOf(c.quake))
                                                             : at.deleted.contains(*eventOf(c.quake));
            QVERIFY2(seen, qPrintable(QStringLiteral("%1 of quake %2 at version %3")
                                          .arg(QLatin1String(c.what))
                                          .arg(c.quake)
                                          .arg(c.version)));
        }
        // The revised magnitude is the event's, whichever agency it shows; the deleted quake is gone.
        const auto revised = catalogue.event(*eventOf(2));
        QVERIFY(revised->preferred.hasMagnitude());
        for (const QuakeEvent& report : catalogue.reportsOf(*eventOf(2)))
            QVERIFY2(report.magnitude >= 4.2, qPrintable(sourceName(report.source)));
        QVERIFY(catalogue.event(*eventOf(5))->deleted);
        QVERIFY(!catalogue.event(*eventOf(4))->deleted);

        // Two agencies' reports of one quake, 40 s and 30 km apart, are one event; so are all four of quake 3.
        const SimulatedFeeds::Quake* first = sim.feeds().quake(1);
        const auto emscEvent = catalogue.eventOfReport(Source::Emsc, SimulatedFeeds::emscId(*first));
        QCOMPARE(emscEvent, eventOf(1));
        QuakeEvent usgsReport, emscReport;
        for (const QuakeEvent& report : catalogue.reportsOf(*eventOf(1))) {
            if (report.source == Source::Usgs)
                usgsReport = report;
            else if (report.source == Source::Emsc)
                emscReport = report;
        }
        QCOMPARE(usgsReport.time.secsTo(emscReport.time), qint64(SimulatedFeeds::emscSecondsLater));
        const double apart =
            distanceKm(usgsReport.latitude, usgsReport.longitude, emscReport.latitude, emscReport.longitude);
        QVERIFY2(std::abs(apart - SimulatedFeeds::emscKmNorth) < 0.5, qPrintable(QString::number(apart)));
        QCOMPARE(catalogue.event(*eventOf(1))->sources.size(), 3);
        QCOMPARE(catalogue.event(*eventOf(3))->sources.size(), 4); // in China: CENC too
        QCOMPARE(catalogue.event(*eventOf(5))->sources, QList<Source>{Source::Usgs});
    }

    // (c) The fault kinds of today's services, and the feed as it was once the fault is cleared.
    void faultKinds_data() {
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::newRow("429 on CENC") << cencList << int(Fault::TooManyRequests) << cencList << 429;
        QTest::newRow("429 on USGS week") << usgsWeek << int(Fault::TooManyRequests) << usgsWeek << 429;
        QTest::newRow("not-json on USGS") << usgsDay << int(Fault::NotJson) << usgsDay << 200;
        QTest::newRow("not-json on EMSC")
            << QStringLiteral("/fdsnws/event/1/query?format=json") << int(Fault::NotJson) << emscQuery << 200;
        QTest::newRow("not-json on GEOFON")
            << QStringLiteral("/fdsnws/event/1/query?format=text") << int(Fault::NotJson) << geofonQuery << 200;
        QTest::newRow("not-json on CENC") << cencList << int(Fault::NotJson) << cencList << 200;
        QTest::newRow("stale USGS") << usgsDay << int(Fault::Stale) << usgsDay << 200;
        QTest::newRow("stale GEOFON") << QStringLiteral("/fdsnws/event/1/query?format=text") << int(Fault::Stale)
                                      << geofonQuery << 200;
        QTest::newRow("the bare query path: EMSC")
            << QStringLiteral("/fdsnws/event/1/query") << int(Fault::ServerError500) << emscQuery << 500;
        QTest::newRow("the bare query path: GEOFON")
            << QStringLiteral("/fdsnws/event/1/query") << int(Fault::ServerError500) << geofonQuery << 500;
    }
    void faultKinds() {
        QFETCH(QString, faultPath);
        QFETCH(int, fault);
        QFETCH(QString, address);
        QFETCH(int, status);
        SimulatedServices sim;
        const Format format = formatOf(address);
        for (int i = 0; i < 3; ++i)
            sim.advance(); // quake 3 is in China: CENC has one
        const TransferResult before = fetch(sim, address);
        const ReadResult beforeRead = readEvents(format, before.body);
        QVERIFY(beforeRead.ok() && !beforeRead.events.isEmpty());

        sim.setFault(faultPath, Fault(fault));
        for (int i = 0; i < 4; ++i)
            sim.advance(); // to quake 8: something new in every event feed
        const TransferResult answer = fetch(sim, address);
        QVERIFY2(answer.complete, qPrintable(answer.error));
        QCOMPARE(int(answer.status), status);
        const ReadResult read = readEvents(format, answer.body);
        switch (Fault(fault)) {
        case Fault::TooManyRequests:
            QCOMPARE(answer.header("Retry-After"), QByteArray::number(SimulatedServices::retryAfterSeconds));
            break;
        case Fault::NotJson:
            QVERIFY(!read.ok());
            QVERIFY(read.events.isEmpty());
            break;
        case Fault::Stale:
            // Answers, with what it had: the same events, and "not modified" to a conditional request.
            QVERIFY2(read.ok(), qPrintable(read.error));
            QCOMPARE(idsOf(read), idsOf(beforeRead));
            QCOMPARE(fetch(sim, address, before.header("ETag")).status, 304L);
            break;
        default:
            break;
        }

        sim.setFault(faultPath, Fault::None);
        const TransferResult after = fetch(sim, address);
        QCOMPARE(after.status, 200L);
        const ReadResult afterRead = readEvents(format, after.body);
        QVERIFY2(afterRead.ok(), qPrintable(afterRead.error));
        QVERIFY(afterRead.events.size() > beforeRead.events.size()); // the events it held back
        // The healthy answer's validators hold until the next change.
        QCOMPARE(fetch(sim, address, after.header("ETag")).status, 304L);
    }

    // A service in trouble never answers "not modified", not even to a request naming its current version.
    void aFaultyFeedIsNeverNotModified() {
        SimulatedServices sim;
        const QByteArray etag = fetch(sim, usgsDay).header("ETag");
        QCOMPARE(fetch(sim, usgsDay, etag).status, 304L);
        for (const Fault fault : {Fault::Down, Fault::ServerError500}) {
            sim.setFault(usgsDay, fault);
            QVERIFY(fetch(sim, usgsDay, etag).status != 304L);
        }
    }

    // (d) EMSC's WebSocket, on the same port as its query: a create for each new event it reports, an update
    // for a revised one; nothing while stale, a dropped connection while down.
    void theWebSocketTellsWhatChanged() {
        SimulatedServices sim;
        QWebSocket client;
        QList<SocketMessage> messages;
        connect(&client, &QWebSocket::textMessageReceived, this,
                [&messages](const QString& text) { messages << readEmscSocketMessage(text.toUtf8()); });
        client.open(QUrl(QStringLiteral("ws://") + sim.hostPort() + SimulatedServices::socketPath()));
        // The server counts the client once its handshake is sent; the client is connected once it has read it.
        QTRY_COMPARE_WITH_TIMEOUT(sim.socketClients(), 1, 60'000);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::ConnectedState, 60'000);

        sim.advance(); // quake 2
        sim.advance(); // quake 3, and quake 2 revised
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, 60'000);
        struct Expected {
            const char* action;
            int quake;
        };
        const Expected expected[] = {{"create", 2}, {"create", 3}, {"update", 2}};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(messages[i].error.isEmpty(), qPrintable(messages[i].error));
            QCOMPARE(messages[i].action, QLatin1String(expected[i].action));
            QCOMPARE(messages[i].event.id, SimulatedFeeds::emscId(*sim.feeds().quake(expected[i].quake)));
            QVERIFY(messages[i].event.depthKm > 0);
        }
        QCOMPARE(messages[2].event.magnitude, messages[0].event.magnitude + 0.3);

        // Stale: quake 4 is never sent; the next message, once it is cleared, is quake 6's.
        sim.setFault(SimulatedServices::socketPath(), Fault::Stale);
        sim.advance();
        sim.setFault(SimulatedServices::socketPath(), Fault::None);
        sim.advance(); // quake 5: USGS alone, no message
        sim.advance(); // quake 6, and quake 5 revised (not EMSC's)
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 4, 60'000);
        QCOMPARE(messages[3].event.id, SimulatedFeeds::emscId(*sim.feeds().quake(6)));

        // Down: the connection drops, and a new one is refused.
        sim.setFault(SimulatedServices::socketPath(), Fault::Down);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 60'000);
        QSignalSpy failed(&client,
                          qOverload<QAbstractSocket::SocketError>(&QWebSocket::error)); // errorOccurred in Qt 6.5
        client.open(QUrl(QStringLiteral("ws://") + sim.hostPort() + SimulatedServices::socketPath()));
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 60'000);
        QCOMPARE(sim.requestCount(SimulatedServices::socketPath()), 2);
        QCOMPARE(sim.socketClients(), 0);
    }

    // The program's own controller, pointed at the stand-in by its hosts.ini: every feed read, its WebSocket
    // open, and a new quake arriving.
    void theControllerReadsEveryFeed() {
        SimulatedServices sim;
        QCOMPARE(HostSettings::applyIni(sim.hostsIni()), QStringList());
        for (Feed feed : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon, Feed::SpaceWeather})
            QCOMPARE(feedOrigin(feed), QStringLiteral("http://") + sim.hostPort());
        for (int i = 0; i < 3; ++i)
            sim.advance();
        Clock::setTimeScaleForTests(0.01);
        FeedsController::Options options;
        options.inMemoryCatalogue = true;
        options.startDelayMs = 0;
        options.placeNamer = [](double, double) { return QString(); };
        FeedsController feeds(options);
        QStringList log;
        connect(&feeds, &FeedsController::logLine, this, [&log](const QString& line) { log << line; });
        feeds.start();

        QTRY_VERIFY_WITH_TIMEOUT(feeds.catalogue() && feeds.catalogue()->eventCount() == 4 &&
                                     sim.socketClients() == 1 &&
                                     !feeds.spaceWeather(SpaceWeatherSeries::Dst).isEmpty() &&
                                     !feeds.spaceWeather(SpaceWeatherSeries::SunspotNumber).isEmpty() &&
                                     !feeds.spaceWeather(SpaceWeatherSeries::F107Flux).isEmpty() &&
                                     sim.requestCount(QStringLiteral("/fdsnws/event/1/query?format=text")) >= 1,
                                 60'000);
        for (Source source : {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon})
            QVERIFY2(feeds.catalogue()->reportsSince(source, QDateTime::currentDateTimeUtc().addDays(-1)) > 0,
                     qPrintable(sourceName(source)));
        for (Feed feed : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon, Feed::SpaceWeather}) {
            QCOMPARE(feeds.health(feed).failuresInARow, 0);
            QVERIFY2(feeds.health(feed).lastSuccess.isValid(), qPrintable(feedKey(feed)));
        }
        QVERIFY2(log.isEmpty(), qPrintable(log.join(u'\n')));

        QSignalSpy added(&feeds, &FeedsController::eventsAdded);
        sim.advance(); // quake 5: USGS alone
        sim.advance(); // quake 6: its WebSocket brings it first
        QTRY_VERIFY_WITH_TIMEOUT(
            feeds.catalogue()->eventOfReport(Source::Emsc, SimulatedFeeds::emscId(*sim.feeds().quake(6))) &&
                feeds.catalogue()->eventOfReport(Source::Usgs, SimulatedFeeds::usgsId(5)),
            60'000);
        QVERIFY(!added.isEmpty());
    }

    // As try-offline.sh starts it: --help names every fault kind and today's feeds.
    void helpListsTheFaultsAndFeeds() {
        QProcess standIn;
        standIn.start(QStringLiteral(VELMORA_SIM), {QStringLiteral("--help")});
        QVERIFY(standIn.waitForFinished(60'000));
        const QString help = QString::fromUtf8(standIn.readAllStandardOutput());
        for (const QString& kind : SimulatedServices::faultNames())
            QVERIFY2(help.contains(u' ' + kind), qPrintable(kind));
        const QStringList paths = SimulatedServices::feedPaths() << SimulatedServices::socketPath();
        for (const QString& path : paths)
            QVERIFY2(help.contains(path), qPrintable(path));
    }
};

QTEST_MAIN(TestStandInFeeds)
#include "test_standin_feeds.moc"
