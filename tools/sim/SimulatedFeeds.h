#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <deque>

namespace velmora::sim {

// The quakes behind today's simulated feeds, and each agency's answer about them. Every advance adds quake n
// (n the version); every third one revises the magnitude of the quake before it; quakes 5, 10, 15, … are
// reported by USGS alone and deleted two advances later. Every other quake is reported by USGS, EMSC and
// GEOFON (and CENC for China and for magnitudes 4.5 and above), each a little off as agencies are: EMSC 40 s
// later and 30 km north of USGS, GEOFON 20 s later and 15 km east, CENC 10 s later and 10 km south. Other
// quakes lie more than 200 km away, or 60 advances apart, so that only one quake's reports fall together.
class SimulatedFeeds {
public:
    struct Quake {
        int number = 0;
        QDateTime time; // origin time as USGS has it, UTC, whole seconds
        QDateTime reported;
        double latitude = 0;
        double longitude = 0;
        double depthKm = 0;
        double magnitude = 0;
        QDateTime revised; // when the magnitude was revised; invalid before
        QDateTime deleted; // when USGS deleted it; invalid while it stands

        bool usgsOnly() const { return number % 5 == 0; }
        bool inChina() const { return number % 5 == 3; }
        bool byCenc() const { return !usgsOnly() && (inChina() || magnitude >= 4.5); }
        int region() const { return number % 5; }
        // Every other quake USGS alone reports is a quarry blast, as its feeds list them (and, unlike the
        // others, never deleted); a large one off Tonga or Japan carries USGS's tsunami flag.
        bool blast() const { return number % 10 == 0; }
        bool tsunami() const { return !blast() && (region() == 0 || region() == 2) && magnitude >= 6.0; }
    };

    // What one advance changed, for the WebSocket: the quake that was added and the one revised (0: none).
    struct Change {
        int added = 0;
        int revised = 0;
    };

    explicit SimulatedFeeds(const QDateTime& now);
    Change advance(int version, const QDateTime& now);
    QDateTime changedAt() const { return lastChange; }
    const Quake* quake(int number) const; // null when gone or never there

    QByteArray usgsGeoJson(double minMagnitude, int days) const; // 2.5_day: (2.5, 1); 4.5_week: (4.5, 7)
    QByteArray emscJson() const;
    QByteArray emscSocketMessage(int number, bool created) const; // {"action": "create" | "update", "data": …}
    QByteArray cencJson() const;
    // CENC's 2026 catalogue API: its records, newest first, each with its origin time (UTC), and the answer
    // to a query of them, which keeps those between its startTime and endTime (Beijing time) when it names them.
    struct CencRecord {
        QDateTime time;
        QJsonObject record;
    };
    QList<CencRecord> cencCatalogueRecords() const;
    static QByteArray cencCatalogueAnswer(const QList<CencRecord>& records, const QByteArray& target);
    QByteArray geofonText() const; // empty when it has no events
    QByteArray dstJson() const;
    QByteArray sunspotJson() const;
    QByteArray f107Json() const;

    static QString usgsId(int number);
    static QString emscId(const Quake& quake);
    static QString cencId(int number);
    static QString geofonId(int number);
    static constexpr int keptQuakes = 100; // the newest; a stand-in that runs for days does not grow
    static constexpr int emscSecondsLater = 40;
    static constexpr double emscKmNorth = 30;

private:
    void add(int number, const QDateTime& now);
    QByteArray emscFeature(const Quake& quake) const;

    std::deque<Quake> quakes; // oldest first
    QDateTime lastChange;
    // 26 years of daily values take longer to write than an advance lasts in a bench: made once a day.
    mutable qint64 sunspotDay = -1;
    mutable QByteArray sunspots;
};

} // namespace velmora::sim
