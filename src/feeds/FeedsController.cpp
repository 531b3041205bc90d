/*
 * Polls the earthquake and space-weather services on timers, turns their answers into catalogue
 * events and space-weather series, and keeps one health record per feed. Each Poller works in
 * rounds: poll sends all of its requests at once, answered handles each reply and may raise the
 * round's delay for back-off, Retry-After or max-age, and endRound makes that the next delay and
 * schedules the next round. CENC's poller reads its older site in the same round when the new one
 * fails or is resting after a 429. EMSC news also comes over a WebSocket, and while it is
 * connected the EMSC query is skipped and its pongs count as answers. begin runs once, after
 * start's delay: it opens the catalogue, starts every first round and the socket, and starts a
 * minute timer that prunes the catalogue and re-evaluates health.
 */
#include "feeds/FeedsController.h"

#include "base/Clock.h"
#include "base/Delay.h"
#include "base/HttpTransfer.h"
#include "base/Paths.h"
#include "base/Version.h"
#include "feeds/CencAddresses.h"
#include "feeds/FeedSocket.h"
#include "feeds/PlaceNames.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>

namespace velmora {

namespace {

// All periods, delays and waits below are in milliseconds.
constexpr qint64 minute = 60'000;
// Ceiling for the failure back-off computed in answered.
constexpr qint64 maxBackOffMs = 60 * minute;
// One Poller and one SourceHealth per Feed, each at the index of the Feed's value.
constexpr int feedCount = 5;

// The braces in setUp fill these in order: path, read, series, pathAt, legacy.
struct Request {
    QString path;
    std::function<ReadResult(const QByteArray&)> read; // empty: space weather
    SpaceWeatherSeries series = SpaceWeatherSeries::Dst;
    std::function<QString(const QDateTime& now)> pathAt = {}; // set: a query that changes with the clock, never conditional
    bool legacy = false; // on the feed's older site
};

// Retry-After as seconds or as an HTTP date; 0 when absent or unreadable.
qint64 maxAgeMs(const QByteArray& cacheControl) {
    // Takes the first comma-separated directive that starts with max-age= and turns its seconds
    // into milliseconds. For example, "public, max-age=60" gives 60000, and a header without
    // max-age gives 0.
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith("max-age="))
            return p.mid(8).toLongLong() * 1000;
    }
    return 0;
}

} // namespace

// Feed::SpaceWeather, and any feed not listed, falls to Source::Usgs.
Source sourceOfFeed(Feed feed) {
    switch (feed) {
    case Feed::Emsc:
        return Source::Emsc;
    case Feed::Cenc:
        return Source::Cenc;
    case Feed::Geofon:
        return Source::Geofon;
    default:
        return Source::Usgs;
    }
}

// A plain number is read as seconds and clamped at 0, so "120" gives 120000. Anything else is read
// as a date, and the wait is the time from now until then; it is 0 when the date is past or
// unreadable.
qint64 retryAfterMs(const QByteArray& value, const QDateTime& now) {
    bool isNumber = false;
    const qint64 seconds = value.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return std::max<qint64>(0, seconds) * 1000;
    // An HTTP date ends in "GMT", which Qt's RFC 2822 reader does not take; it means +0000.
    QString date = QString::fromLatin1(value.trimmed());
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(4) + QStringLiteral(" +0000");
    const QDateTime when = QDateTime::fromString(date, Qt::RFC2822Date);
    return when.isValid() ? std::max<qint64>(0, now.msecsTo(when)) : 0;
}

// Holds all of the controller's state. q points back to the controller, which emits the signals
// and is the context of every timer and transfer.
struct FeedsController::Impl {
    // Holds one feed's schedule. busy limits the feed to one round at a time, while validators,
    // restUntil and onFallback carry over from round to round.
    struct Poller {
        Feed feed = Feed::Usgs;
        QList<Request> requests; // every period
        QList<Request> once;     // the first time only
        qint64 periodMs = minute;
        qint64 nextDelay = minute; // decided by the last finished round
        qint64 roundDelay = minute; // being decided by the answers of the round under way
        QHash<QString, QPair<QByteArray, QByteArray>> validators; // path → ETag, Last-Modified
        bool busy = false;
        // The schedule also checks the feed, so this setting has an effect only on EMSC, whose
        // query then rests while socketUp is true.
        bool pollWhileSocketUp = true;
        // Tried in the same round when a request fails (CENC's old site), until the requests answer again.
        QList<Request> fallback;
        QString name, fallbackName; // as the window says which one is read
        bool onFallback = false;
        // Set only by a quiet failure with a positive wait, so only on a feed that has a fallback.
        QDateTime restUntil; // a 429's Retry-After: the requests rest, the fallback is read
    };

    FeedsController* q = nullptr;
    Options options;
    bool started = false;
    std::unique_ptr<EventCatalogue> catalogue;
    std::unique_ptr<PlaceNames> places;
    std::array<Poller, feedCount> pollers;
    std::array<SourceHealth, feedCount> health;
    QHash<int, QList<SpaceWeatherPoint>> spaceWeather;
    std::unique_ptr<FeedSocket> socket; // EMSC's news as it happens; nullptr without the network plug-in
    QTimer* pingTimer = nullptr;
    QTimer* healthTimer = nullptr;
    bool socketUp = false;
    // Counts down once for each poller's first round, in endRound. At 0, firstReadsFinished is
    // emitted and firstReadsDone turns true.
    int firstRoundsUnanswered = feedCount;
    // Delay before the next reconnect. It doubles after each close (1 s, 2 s, 4 s and so on up to
    // 5 minutes) and goes back to 1 s on connect.
    qint64 socketBackOffMs = 1000;

    static int index(Feed f) { return int(f); }

    // USGS keeps the one-minute defaults. Each nextDelay starts at its period, so nextDelayMs has
    // a value before any round has ended.
    void setUp() {
        auto& usgs = pollers[index(Feed::Usgs)];
        usgs.feed = Feed::Usgs;
        usgs.requests = {{QStringLiteral("/earthquakes/feed/v1.0/summary/2.5_day.geojson"), readUsgsGeoJson, {}}};
        usgs.once = {{QStringLiteral("/earthquakes/feed/v1.0/summary/4.5_week.geojson"), readUsgsGeoJson, {}}};
        auto& emsc = pollers[index(Feed::Emsc)];
        emsc.feed = Feed::Emsc;
        emsc.periodMs = 5 * minute;
        emsc.pollWhileSocketUp = false;
        emsc.requests = {{QStringLiteral("/fdsnws/event/1/query?format=json&limit=200&minmag=2.5&orderby=time"), readEmscJson, {}}};
        auto& cenc = pollers[index(Feed::Cenc)];
        cenc.feed = Feed::Cenc;
        // The API's answers change with its query, which moves with the clock: every 2 minutes. data.json
        // allows conditional requests.
        cenc.periodMs = 2 * minute;
        // The catalogue query has pathAt, so its URL is rebuilt from the clock at each send and
        // never carries validators. The fallback is a fixed path marked legacy, so urlOf puts it
        // on the older site.
        cenc.requests = {{QString::fromLatin1(cencCataloguePath), readCencCatalogue, {}, cencCatalogueQuery}};
        // readCencLegacyWeek takes the clock at the moment the body is read.
        cenc.fallback = {{QString::fromLatin1(cencLegacyPath),
                          [](const QByteArray& body) { return readCencLegacyWeek(body, Clock::now()); }, {}, {}, true}};
        cenc.name = QStringLiteral("CENC（新版网站）");
        cenc.fallbackName = QStringLiteral("CENC（旧版 data.json）");
        auto& geofon = pollers[index(Feed::Geofon)];
        geofon.feed = Feed::Geofon;
        geofon.periodMs = 5 * minute;
        geofon.requests = {{QStringLiteral("/fdsnws/event/1/query?format=text&limit=200&minmag=2.5"),
                            [](const QByteArray& body) { return readFdsnText(body, Source::Geofon); }, {}}};
        auto& sw = pollers[index(Feed::SpaceWeather)];
        sw.feed = Feed::SpaceWeather;
        sw.periodMs = 30 * minute;
        // Each of the three has read empty, so answered passes its body to readSpaceWeather and
        // stores the points under its series.
        sw.requests = {{QStringLiteral("/json/geospace/geospace_dst_7_day.json"), {}, SpaceWeatherSeries::Dst},
                       {QStringLiteral("/json/solar-cycle/swpc_observed_ssn.json"), {}, SpaceWeatherSeries::SunspotNumber},
                       {QStringLiteral("/json/f107_cm_flux.json"), {}, SpaceWeatherSeries::F107Flux}};
        for (Poller& p : pollers)
            p.nextDelay = p.periodMs;
    }

    // Without a placeNamer in the options, names come from data/places.json, which is kept in
    // places for as long as the lambda may use it. inMemoryCatalogue passes an empty path to
    // EventCatalogue.
    void begin() {
        EventCatalogue::PlaceNamer namer = options.placeNamer;
        if (!namer) {
            places = std::make_unique<PlaceNames>(PlaceNames::load(inDataDir(u"data/places.json")));
            namer = [this](double lat, double lon) { return places->nameAt(lat, lon); };
        }
        const QString path = options.inMemoryCatalogue ? QString()
                             : options.cataloguePath.isEmpty() ? inTempDir(u"events.sqlite") : options.cataloguePath;
        catalogue = std::make_unique<EventCatalogue>(path, namer, [this](const QString& line) { Q_EMIT q->logLine(line); });
        // Pruned once when opened and then on every health tick.
        catalogue->pruneIfDue(Clock::now().toUTC());
        Q_EMIT q->catalogueOpened();
        for (Poller& p : pollers)
            poll(p, true);
        // The socket opens after the first rounds have begun. If it connects while EMSC's first
        // round is still busy, the extra poll it makes returns at once.
        openSocket();
        healthTimer = new QTimer(q);
        // Re-evaluating every feed on each tick lets the health states follow the clock between
        // rounds.
        QObject::connect(healthTimer, &QTimer::timeout, q, [this] {
            catalogue->pruneIfDue(Clock::now().toUTC());
            for (Poller& p : pollers)
                evaluate(p.feed);
        });
        healthTimer->start(Clock::scaledMs(minute));
    }

    // Captures p by reference. This works because p lives in the pollers array inside Impl, whose
    // elements never move.
    void schedule(Poller& p) {
        QPointer<FeedsController> self(q);
        afterDelay(int(p.nextDelay), q, [this, &p] {
            if (p.feed == Feed::Emsc && socketUp && !p.pollWhileSocketUp) {
                // While the socket brings the news, the query rests; it is looked at again a period later.
                p.nextDelay = p.periodMs;
                schedule(p);
                return;
            }
            poll(p, false);
        });
    }

    // busy turns a second call during a round into a no-op; the poll made on the socket's connect
    // is one example. The first round puts once ahead of the usual requests, so USGS's week feed
    // goes out with the day feed.
    void poll(Poller& p, bool first) {
        if (p.busy)
            return;
        QList<Request> list = p.requests;
        if (first)
            list = p.once + list;
        p.busy = true;
        // Each round starts from the period, and answered can only raise it.
        p.roundDelay = p.periodMs;
        const bool hasFallback = !p.fallback.isEmpty();
        // While a 429 rest lasts, the round goes straight to the fallback without sending the
        // requests, and the 429 is given as the reason.
        if (hasFallback && p.restUntil.isValid() && Clock::now().toUTC() < p.restUntil)
            return readFallback(p, first, QStringLiteral("429 Too Many Requests"));
        // With a fallback, a failure is the fallback's cue, said only when it changes what is read.
        send(p, list, hasFallback, [this, &p, first, hasFallback](bool failed, const QString& why) {
            // On success, readFrom records the new site again, and it logs only if the older site
            // was being read.
            if (failed && hasFallback)
                return readFallback(p, first, why);
            if (!failed && hasFallback)
                readFrom(p, false, why);
            endRound(p, first, failed);
        });
    }

    // The same round, on the older site; every round tries the feed's own first again.
    void readFallback(Poller& p, bool first, const QString& why) {
        p.roundDelay = p.periodMs; // the old site's pace, not the back-off of the one that failed
        // Not quiet, so a failure here counts in health and sets the back-off. Both reasons are
        // logged, and lastErrorText gets the main failure's reason in front of the fallback's own.
        send(p, p.fallback, false, [this, &p, first, why](bool failed, const QString&) {
            if (failed) {
                SourceHealth& h = health[index(p.feed)];
                h.lastErrorText = QStringLiteral("%1: %2; %3").arg(feedKey(p.feed), why, h.lastErrorText);
                Q_EMIT q->logLine(QStringLiteral("%1: %2").arg(feedKey(p.feed), why));
            } else {
                readFrom(p, true, why);
            }
            endRound(p, first, failed);
        });
    }

    void readFrom(Poller& p, bool fallback, const QString& why) {
        SourceHealth& h = health[index(p.feed)];
        // The very first call for a feed always records a site, because readingFrom is still empty
        // then.
        if (!h.readingFrom.isEmpty() && p.onFallback == fallback)
            return;
        const bool switched = !h.readingFrom.isEmpty();
        p.onFallback = fallback;
        h.readingFrom = fallback ? p.fallbackName : p.name;
        h.readingOlderSite = fallback;
        // A move to the fallback is always logged. A return is logged only after a switch, so the
        // first read from the new site is silent, while readingFromChanged fires on every recorded
        // change.
        if (fallback)
            Q_EMIT q->logLine(QStringLiteral("%1: %2; reading %3 (%4) instead")
                                  .arg(feedKey(p.feed), why, legacyFeedKey(p.feed), p.fallback.first().path));
        else if (switched)
            Q_EMIT q->logLine(QStringLiteral("%1: answers again; reading it instead of %2")
                                  .arg(feedKey(p.feed), legacyFeedKey(p.feed)));
        Q_EMIT q->readingFromChanged(p.feed);
    }

    // The next round is scheduled whether or not this one failed, at the delay this round decided.
    // Success is noted only when no request failed.
    void endRound(Poller& p, bool first, bool failed) {
        p.busy = false;
        p.nextDelay = p.roundDelay;
        if (!failed)
            noteSuccess(health[index(p.feed)], Clock::now().toUTC());
        evaluate(p.feed);
        schedule(p);
        // Only first rounds decrement the counter, so each of the five pollers counts once.
        if (first && --firstRoundsUnanswered == 0)
            Q_EMIT q->firstReadsFinished();
    }

    QString urlOf(const Poller& p, const Request& r) const {
        // A pathAt query is built for the moment of sending, so the CENC URL changes from round to
        // round.
        const QString path = r.pathAt ? r.pathAt(Clock::now().toUTC()) : r.path;
        return r.legacy ? legacyFeedUrl(p.feed, path) : feedUrl(p.feed, path);
    }

    // Sends the requests at once; `done` once all have answered: whether one failed, and the first reason.
    void send(Poller& p, const QList<Request>& list, bool quiet, std::function<void(bool, const QString&)> done) {
        // The count and the first reason are shared by all of the callbacks. done runs when the
        // last answer brings the count to 0, so it needs at least one request in the list.
        auto remaining = std::make_shared<int>(int(list.size()));
        auto failure = std::make_shared<std::optional<QString>>();
        for (const Request& r : list) {
            TransferRequest request;
            request.url = urlOf(p, r);
            request.userAgent = userAgent();
            request.limits = defaultTransferLimits();
            // A query whose path moves with the clock has nothing to compare against, so it never
            // gets conditional headers.
            const auto validators = r.pathAt ? QPair<QByteArray, QByteArray>() : p.validators.value(r.path);
            if (!validators.first.isEmpty())
                request.headers.append({"If-None-Match", validators.first});
            if (!validators.second.isEmpty())
                request.headers.append({"If-Modified-Since", validators.second});
            startTransfer(request, q, [this, &p, r, remaining, failure, quiet, done](const TransferResult& result) {
                QString why;
                // Later failures in the same round keep the first reason.
                if (!answered(p, r, result, quiet, why) && !*failure)
                    *failure = why;
                if (--*remaining == 0)
                    done(failure->has_value(), failure->value_or(QString()));
            });
        }
    }

    // Handles one answer; false when it failed, with the reason. Quiet: the failure touches neither the
    // health nor the pace, and is not logged (a fallback follows).
    bool answered(Poller& p, const Request& r, const TransferResult& result, bool quiet, QString& reason) {
        SourceHealth& h = health[index(p.feed)];
        const QDateTime now = Clock::now().toUTC();
        // A quiet failure only remembers a positive wait in restUntil. A loud one counts a
        // failure, records it and raises roundDelay to the largest of its current value, the wait
        // and the back-off.
        auto fail = [&](const QString& why, qint64 wait) {
            reason = why;
            if (quiet) {
                if (wait > 0)
                    p.restUntil = now.addMSecs(wait);
                return false;
            }
            ++h.failuresInARow;
            h.lastError = now;
            h.lastErrorText = why;
            // The period doubles with each failure in a row, at most six times. CENC's 2 minutes
            // become 4 after one failure and 16 after three, while USGS's 1 minute after six
            // becomes 64 and is capped at 60.
            const qint64 backOff = std::min(maxBackOffMs, p.periodMs << std::min(h.failuresInARow, 6));
            p.roundDelay = std::max({p.roundDelay, wait, backOff});
            Q_EMIT q->logLine(QStringLiteral("%1: %2").arg(r.legacy ? legacyFeedKey(p.feed) : feedKey(p.feed), why));
            return false;
        };
        // Checked first, whether or not the transfer completed, so Retry-After is still read.
        if (result.status == 429)
            return fail(QStringLiteral("429 Too Many Requests"), retryAfterMs(result.header("Retry-After"), now));
        if (!result.complete)
            return fail(result.error.isEmpty() ? QStringLiteral("no answer") : result.error, 0);
        // The last data stand and the validators stay unchanged, but max-age may still lengthen
        // the round.
        if (result.status == 304) {
            p.roundDelay = std::max(p.roundDelay, maxAgeMs(result.header("Cache-Control")));
            return true; // nothing new since the last answer
        }
        if (result.status != 200 && result.status != 204)
            return fail(QStringLiteral("HTTP %1").arg(result.status), 0);
        // A 204 is handed over as an empty body, which readFdsnText reads as no events.
        const QByteArray body = result.status == 204 ? QByteArray() : result.body;
        if (!r.read) {
            const SpaceWeatherResult series = readSpaceWeather(body, r.series, now);
            if (!series.ok())
                return fail(series.error, 0);
            spaceWeather[int(r.series)] = series.points;
            Q_EMIT q->spaceWeatherUpdated(r.series);
        } else {
            const ReadResult read = r.read(body);
            if (!read.ok())
                return fail(read.error, 0);
            take(p.feed, read.events);
        }
        if (!r.pathAt)
            p.validators[r.path] = {result.header("ETag"), result.header("Last-Modified")};
        p.roundDelay = std::max(p.roundDelay, maxAgeMs(result.header("Cache-Control"))); // the service's own pace
        return true;
    }

    // newestEvent is the latest event time seen from the feed, and newestAdvance is when it last
    // moved forward; evaluate uses the other feeds' advances. Deletions and merges both reach
    // listeners as eventsDeleted.
    void take(Feed feed, const QList<QuakeEvent>& events) {
        SourceHealth& h = health[index(feed)];
        for (const QuakeEvent& e : events)
            if (!h.newestEvent.isValid() || e.time > h.newestEvent) {
                h.newestEvent = e.time;
                h.newestAdvance = Clock::now().toUTC();
            }
        const CatalogueChanges changes = catalogue->ingest(events);
        if (!changes.added.isEmpty())
            Q_EMIT q->eventsAdded(changes.added);
        if (!changes.updated.isEmpty())
            Q_EMIT q->eventsUpdated(changes.updated);
        if (!changes.deleted.isEmpty() || !changes.mergedAway.isEmpty())
            Q_EMIT q->eventsDeleted(changes.deleted + changes.mergedAway);
    }


    void evaluate(Feed feed) {
        SourceHealth& h = health[index(feed)];
        const QDateTime now = Clock::now().toUTC();
        const bool hasEvents = feed != Feed::SpaceWeather;
        if (hasEvents && catalogue)
            h.eventsLast24h = catalogue->reportsSince(sourceOfFeed(feed), now.addDays(-1));
        bool othersAdvanced = false;
        // Only the four quake feeds are counted, each judged against staleAfterMs.
        for (Feed other : {Feed::Usgs, Feed::Emsc, Feed::Cenc, Feed::Geofon})
            if (other != feed && health[index(other)].newestAdvance.isValid()
                && health[index(other)].newestAdvance.msecsTo(now) <= staleAfterMs)
                othersAdvanced = true;
        qint64 period = pollers[index(feed)].periodMs;
        if (feed == Feed::Emsc && socketUp)
            period = 15'000; // its pings are its answers
        const HealthState state = evaluateHealth(h, now, period, othersAdvanced, hasEvents);
        // Fires only on a change, and passes the previous state along.
        if (state != h.state) {
            const HealthState before = h.state;
            h.state = state;
            Q_EMIT q->sourceHealthChanged(feed, state, before);
        }
    }

    // The handlers are called from the event loop after open. Without the plug-in, pingTimer stays
    // nullptr and connectSocket is never called, so EMSC relies on its query.
    void openSocket() {
        FeedSocket::Events events;
        events.pong = [this] { socketAnswered(); };
        // A fresh connection resets the back-off, starts the pings and counts as an answer.
        events.connected = [this] {
            socketUp = true;
            socketBackOffMs = 1000;
            pingTimer->start(Clock::scaledMs(15'000));
            socketAnswered();
            // The query fills what was missed while the socket was down.
            poll(pollers[index(Feed::Emsc)], false);
        };
        // Also runs when an opening fails, so every failure schedules the next try and doubles the
        // following delay. The log line is written only when a live connection closed.
        events.disconnected = [this] {
            const bool wasUp = socketUp;
            socketUp = false;
            pingTimer->stop();
            if (wasUp)
                Q_EMIT q->logLine(QStringLiteral("EmscFeed: WebSocket closed; reconnecting"));
            afterDelay(int(socketBackOffMs), q, [this] { connectSocket(); });
            socketBackOffMs = std::min<qint64>(socketBackOffMs * 2, 5 * minute);
            Poller& emsc = pollers[index(Feed::Emsc)];
            if (wasUp && !emsc.busy) {
                // Makes nextDelayMs report the query's own period again.
                emsc.nextDelay = emsc.periodMs;
            }
        };
        events.message = [this](const QString& text) {
            const SocketMessage message = readEmscSocketMessage(text.toUtf8());
            // A message that cannot be read is only logged. It counts as no answer and never
            // reaches the catalogue, while a message that is read goes through take like a polled
            // event.
            if (!message.error.isEmpty()) {
                Q_EMIT q->logLine(QStringLiteral("EmscFeed: WebSocket message not read (%1)").arg(message.error));
                return;
            }
            socketAnswered();
            take(Feed::Emsc, {message.event});
        };
        socket = makeFeedSocket(std::move(events));
        if (!socket) {
            // The query alone brings EMSC's news, as when the socket is down.
            Q_EMIT q->logLine(QStringLiteral("EmscFeed: no WebSocket (lib%1.so missing); polling only")
                                  .arg(QLatin1StringView(networkPlugin)));
            return;
        }
        pingTimer = new QTimer(q);
        // Fires every 15 s while connected, and each pong is noted as an answer.
        QObject::connect(pingTimer, &QTimer::timeout, q, [this] { socket->ping(); });
        connectSocket();
    }

    void connectSocket() {
        socket->open(feedSocketUrl(Feed::Emsc, u"/standing_order/websocket"), userAgent());
    }

    // Counts as a success in EMSC's health and re-evaluates it at once.
    void socketAnswered() {
        noteSuccess(health[index(Feed::Emsc)], Clock::now().toUTC());
        evaluate(Feed::Emsc);
    }
};

FeedsController::FeedsController(QObject* parent) : FeedsController(Options(), parent) {}

// setUp runs here, so nextDelayMs and requestUrl work before start. Nothing is sent until begin.
FeedsController::FeedsController(const Options& options, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
    d->q = this;
    d->options = options;
    d->setUp();
}

FeedsController::~FeedsController() = default;

// A second call returns at once. begin runs after options.startDelayMs.
void FeedsController::start() {
    if (d->started)
        return;
    d->started = true;
    afterDelay(d->options.startDelayMs, this, [this] { d->begin(); });
}

bool FeedsController::isStarted() const {
    return d->started;
}

SourceHealth FeedsController::health(Feed feed) const {
    return d->health[Impl::index(feed)];
}

EventCatalogue* FeedsController::catalogue() const {
    // nullptr until begin has run.
    return d->catalogue.get();
}

bool FeedsController::firstReadsDone() const {
    return d->firstRoundsUnanswered == 0;
}

QList<SpaceWeatherPoint> FeedsController::spaceWeather(SpaceWeatherSeries series) const {
    return d->spaceWeather.value(int(series));
}

qint64 FeedsController::nextDelayMs(Feed feed) const {
    // The delay the last finished round chose, or the period before any round has ended.
    return d->pollers[Impl::index(feed)].nextDelay;
}

QString FeedsController::requestUrl(Feed feed) const {
    const Impl::Poller& p = d->pollers[Impl::index(feed)];
    // The first request of whichever list the feed is reading now. feedOrigin is used only when
    // that list is empty.
    const QList<Request>& list = p.onFallback ? p.fallback : p.requests;
    return list.isEmpty() ? feedOrigin(feed) : d->urlOf(p, list.first());
}

// Takes the second space-separated word of the version text.
QByteArray FeedsController::userAgent() {
    // "Ver 1.20.20110320" → "Velmora/1.20.20110320"; the services ask to be told who is polling.
    return "Velmora/" + versionText().section(u' ', 1).toLatin1() + " (earthquake information watcher)";
}

} // namespace velmora
