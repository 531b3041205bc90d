#pragma once

#include "LocalHttpServer.h"
#include "SimulatedFeeds.h"
#include "WorldMaps.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWebSocketServer>

namespace velmora::sim {

// A stand-in for every remote service Velmora talks to, on 127.0.0.1: the three stations' probe pages and
// maps, the centre's probe page and home page with its quick-report list, the space-weather pages and
// charts, the enlarged map and the news search; and today's feeds (USGS GeoJSON, EMSC's FDSN JSON and
// WebSocket, CENC's data.json and its 2026 catalogue API, GEOFON's FDSN text, NOAA SWPC's series) at their own paths. Everything shares
// one port: EMSC's and GEOFON's query, which share a path, are told apart by their format= parameter. Its
// maps, list and feeds change with every advance (a new quake dot, a new row, a new event), and any address
// can be told to misbehave.
class SimulatedServices : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        Down,
        Slow,
        Stalled,
        CutShort,
        Moved301,
        Found302,
        NotFound404,
        ServerError500,
        NotAnImage,
        Huge,
        InvalidUtf8,
        NotJson,        // a 200 with an HTML maintenance page
        Stale,          // answers, as it did when set: no new events (the WebSocket sends nothing)
        TooManyRequests // 429 with Retry-After
    };

    explicit SimulatedServices(QObject* parent = nullptr);

    QString hostPort() const { return server.hostPort(); }
    // The hosts.ini that points Velmora's services here.
    QString hostsIni() const;

    // Addresses, without host: the paths the program asks for.
    static QStringList paths();
    static QString stationMapPath(int station);
    static QString stationProbePath(int station);
    // Today's feeds: USGS day and week, EMSC query, CENC, GEOFON query, the three SWPC series. The two
    // queries are named with their format parameter ("/fdsnws/event/1/query?format=json"), as faults name
    // them; the bare path names both.
    static QStringList feedPaths();
    static QString socketPath(); // EMSC's WebSocket: fault kinds down, stale and not-json apply
    static constexpr int retryAfterSeconds = 120;
    static Fault faultNamed(const QString& name); // "down", "slow", …, "none"; Fault::None for unknown
    static QStringList faultNames();

    void setFault(const QString& path, Fault fault);
    void clearFaults();

    int version() const { return current; }
    void advance(); // the next change of every map and of the list
    // The next change as if it came at `when` (an earlier one first): a history of quakes spread over days.
    void advanceAt(const QDateTime& when);
    void startChanging(int everyMs);

    // What an address serves at a version when no fault is set. A station's map at version n is worldMap()
    // with quakes up to n at n × minutesPerVersion minutes past midnight, as its station encodes it, made
    // mapBytes + n bytes long: every version has a signature of its own.
    static QByteArray stationMap(int station, int atVersion);
    static constexpr int minutesPerVersion = 20;
    static constexpr int mapBytes = 200'000;
    // The home page at version n lists quakes n down to n - listRows + 1, newest first: a list of fixed
    // length, as the centre's is, so that days of changes do not grow the page.
    QByteArray homePage(int atVersion) const;
    static constexpr int listRows = 20;

    int requestCount(const QString& path) const { return server.requestCount(path); }
    const SimulatedFeeds& feeds() const { return world; }
    int socketClients() const { return int(clients.size()); }

Q_SIGNALS:
    void advanced(int version);

private:
    void publish(const QString& path);
    void publishAll();
    standin::Response answerFor(const QString& path) const;
    standin::Response withFault(const QString& path, standin::Response response, Fault fault) const;
    standin::Response feedAnswer(const QString& path) const;
    void acceptSockets();
    void tellSockets(const SimulatedFeeds::Change& change);

    standin::LocalHttpServer server;
    int current = 1;
    SimulatedFeeds world;
    QHash<QString, Fault> faults;
    QHash<QString, standin::Response> frozen; // what a stale address keeps answering
    QTimer changes;
    QWebSocketServer sockets;
    QList<QWebSocket*> clients;
};

} // namespace velmora::sim
