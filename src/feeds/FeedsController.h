#pragma once

#include "base/HostSettings.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedReaders.h"
#include "feeds/SourceHealth.h"

#include <QObject>
#include <memory>

namespace velmora {

// The agency whose quakes a feed brings (USGS for space weather, which brings none).
Source sourceOfFeed(Feed feed);

// How long a 429's Retry-After asks to wait: seconds, or an HTTP date; 0 when it says nothing readable.
qint64 retryAfterMs(const QByteArray& value, const QDateTime& now);

// Reads today's sources politely for as long as it runs, keeps the catalogue of events and the health of
// each source, and says what changed by signal. No widgets. Nothing of it runs (no timer, no file, no
// socket) until start(): the window calls it once it is shown, and the first requests go out a few seconds
// later, so that start-up stays as light as before.
class FeedsController : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString cataloguePath;      // empty: temp/events.sqlite in the working folder
        int startDelayMs = 5000;    // after start(), as the clock scales it
        bool inMemoryCatalogue = false;
        EventCatalogue::PlaceNamer placeNamer; // empty: the place names beside the program
    };

    explicit FeedsController(QObject* parent = nullptr);
    FeedsController(const Options& options, QObject* parent = nullptr);
    ~FeedsController() override;

    void start();
    bool isStarted() const;

    SourceHealth health(Feed feed) const;
    EventCatalogue* catalogue() const; // null before the first read
    // Every feed has answered its first requests (or failed them): from then on the catalogue holds what
    // the sources had at start, and what it gains is news.
    bool firstReadsDone() const;
    QList<SpaceWeatherPoint> spaceWeather(SpaceWeatherSeries series) const;
    // The wait before the feed's next request, as decided by its last answer (period, max-age, back-off or
    // Retry-After), in unscaled milliseconds.
    qint64 nextDelayMs(Feed feed) const;
    // The address the feed is read from now (CENC: the catalogue API, or data.json while on the old site);
    // the tabs' connection check asks it.
    QString requestUrl(Feed feed) const;

    static QByteArray userAgent();

Q_SIGNALS:
    void catalogueOpened(); // catalogue() is there from now on
    void firstReadsFinished(); // firstReadsDone() from now on
    void eventsAdded(const QList<qint64>& ids);
    void eventsUpdated(const QList<qint64>& ids);
    void eventsDeleted(const QList<qint64>& ids); // deleted or merged into another event
    void sourceHealthChanged(velmora::Feed feed, velmora::HealthState state, velmora::HealthState before);
    void readingFromChanged(velmora::Feed feed); // health(feed).readingFrom from now on
    void spaceWeatherUpdated(velmora::SpaceWeatherSeries series);
    void logLine(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::Feed)
Q_DECLARE_METATYPE(velmora::HealthState)
