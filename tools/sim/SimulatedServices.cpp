/*
 * Serves every simulated service on one local HTTP server: each path gets a Response built from
 * the SimulatedFeeds world, a drawn map or chart, or a small HTML page, and publish() installs it
 * as that path's route after wrapping it in any fault set for the path. advanceAt() bumps the
 * version, advances the world, republishes every path and pushes EMSC-style create and update
 * messages to the WebSocket clients. Faults live per path in faults, and a Stale path keeps in
 * frozen the answer it had when the fault was first published. The WebSocket path is not a route:
 * HTTP upgrades are handed to the WebSocket server unless that path is Down.
 */
#include "SimulatedServices.h"

#include "PictureMakers.h"
#include "StandInPages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QWebSocket>

namespace velmora::sim {

namespace {
using standin::Response;

// Indexed by station minus one (stations 1 to 3), as stationMapPath() reads it.
const char* stationMaps[3] = {"/seismon/views/eveday/imgs/topMap.eveday.gif",
                              "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif", "/imgs/h_world.jpg"};
// Station 3's probe is the same path as its map, which is why paths() removes duplicates.
const char* stationProbes[3] = {"/seismon/", "/earthquakes/", "/imgs/h_world.jpg"};
const char* bigMap = "/seismon/views/eveday_big/imgs/topMap.eveday_big.gif";
// Index i here is also the number passed to spaceWeatherChart(i) in answerFor().
const char* charts[3] = {"/pics/last_7_days.png", "/pics/ssn.png", "/pics/f107.png"};
const char* chartProbes[3] = {"/Dst.jsp", "/ssn.jsp", "/F107-month.jsp"};

// In the order of SimulatedServices::Fault.
const char* faultTable[] = {"none", "down",         "slow", "stalled",      "cut-short", "301",   "302", "404",
                            "500",  "not-an-image", "huge", "invalid-utf8", "not-json",  "stale", "429"};

// Today's feeds, in the order of feedPaths().
enum FeedRoute { UsgsDay, UsgsWeek, EmscQuery, CencList, CencCatalogue, GeofonQuery, Dst, Sunspots, F107 };
// Must stay in the order of FeedRoute, because feedAnswer() casts a path's index in this list to
// that enum; the two query entries share the path before '?', which setFault() relies on.
const char* feedRoutes[] = {"/earthquakes/feed/v1.0/summary/2.5_day.geojson",
                            "/earthquakes/feed/v1.0/summary/4.5_week.geojson",
                            "/fdsnws/event/1/query?format=json",
                            "/data/data.json",
                            "/prodlaunch-web-backend/open/data/catalogs",
                            "/fdsnws/event/1/query?format=text",
                            "/json/geospace/geospace_dst_7_day.json",
                            "/json/solar-cycle/swpc_observed_ssn.json",
                            "/json/f107_cm_flux.json"};
const char* emscSocket = "/standing_order/websocket";

// The C locale keeps day and month names in English, as HTTP dates need whatever the system locale
// is.
QByteArray httpDate(const QDateTime& time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Every version of a map is one byte longer than the one before: the program sees each change.
QByteArray grownTo(const QByteArray& picture, qsizetype base, int atVersion) {
    // The argument is the gap up to base plus the version: a 4200-byte picture with base 5000 at
    // version 3 gives 803; a picture larger than base only gets the version.
    Q_ASSERT(picture.size() <= base);
    return standin::padded(picture, static_cast<int>(std::max<qsizetype>(0, base - picture.size()) + atVersion));
}

// Wraps an HTML body with a UTF-8 HTML content type; the status stays as the Response default.
Response page(const QByteArray& body) {
    Response response;
    response.body = body;
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8")});
    return response;
}

// Encodes in memory at quality 85, with no file involved.
QByteArray jpeg(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace

// Station 3's path ends in .jpg, so it is JPEG; the others are GIF. The map's time is version
// times minutesPerVersion, so a given version always draws the same picture.
QByteArray SimulatedServices::stationMap(int station, int atVersion) {
    const QImage map = worldMap(station, atVersion, atVersion * minutesPerVersion);
    const QByteArray picture = station == 3 ? jpeg(map) : standin::encodeGif(map);
    return grownTo(picture, mapBytes, atVersion);
}

// The world is seeded from the current UTC time; the WebSocket server runs without TLS and takes
// sockets from the HTTP server's upgrade handler, so both share one port.
SimulatedServices::SimulatedServices(QObject* parent)
    : QObject(parent), world(QDateTime::currentDateTimeUtc()),
      sockets(QStringLiteral("velmora_sim"), QWebSocketServer::NonSecureMode) {
    // Only counts are kept, so memory does not grow with every request.
    server.setKeepRequests(false); // it runs for days: counts only
    connect(&changes, &QTimer::timeout, this, &SimulatedServices::advance);
    connect(&sockets, &QWebSocketServer::newConnection, this, &SimulatedServices::acceptSockets);
    // The socket is reparented first, so this object owns it whether it is aborted or handed on.
    server.setUpgradeHandler(this, [this](QTcpSocket* socket) {
        socket->setParent(this);
        if (faults.value(socketPath()) == Fault::Down) {
            socket->abort(); // refused, as a service that is down
            socket->deleteLater();
            return;
        }
        sockets.handleConnection(socket);
    });
    // Every route exists before the first request, even before any advance.
    publishAll();
}

QStringList SimulatedServices::feedPaths() {
    QStringList all;
    for (const char* path : feedRoutes)
        all << QString::fromLatin1(path);
    return all;
}

QString SimulatedServices::socketPath() {
    return QString::fromLatin1(emscSocket);
}

// Drains every pending connection; a socket asking for any other path is closed with a
// policy-violation code and never joins clients.
void SimulatedServices::acceptSockets() {
    while (QWebSocket* socket = sockets.nextPendingConnection()) {
        socket->setParent(this);
        if (socket->requestUrl().path() != socketPath()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no such address"));
            socket->deleteLater();
            continue;
        }
        clients << socket;
        // Each client leaves clients when it disconnects, so tellSockets() never writes to a
        // closed socket.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            clients.removeAll(socket);
            socket->deleteLater();
        });
    }
}

// Stale and Down send nothing; NotJson sends one HTML message in place of the feed; otherwise each
// client gets a create for the added quake and an update for the revised one, and any message that
// comes back empty is skipped.
void SimulatedServices::tellSockets(const SimulatedFeeds::Change& change) {
    const Fault fault = faults.value(socketPath());
    if (fault == Fault::Stale || fault == Fault::Down)
        return;
    QList<QByteArray> messages;
    if (fault == Fault::NotJson)
        messages << QByteArrayLiteral("<html><body>maintenance</body></html>");
    else
        messages << world.emscSocketMessage(change.added, true) << world.emscSocketMessage(change.revised, false);
    for (QWebSocket* socket : std::as_const(clients))
        for (const QByteArray& message : std::as_const(messages))
            if (!message.isEmpty())
                socket->sendTextMessage(QString::fromUtf8(message));
}

standin::Response SimulatedServices::feedAnswer(const QString& path) const {
    Response response;
    // Only called from answerFor() after feedPaths() contains the path; an unknown path gives -1,
    // matches no case and leaves the body empty.
    switch (FeedRoute(feedPaths().indexOf(path))) {
    case UsgsDay:
        response.body = world.usgsGeoJson(2.5, 1);
        break;
    case UsgsWeek:
        response.body = world.usgsGeoJson(4.5, 7);
        break;
    case EmscQuery:
        response.body = world.emscJson();
        break;
    case CencList:
        response.body = world.cencJson();
        break;
    case CencCatalogue: {
        // Its answer depends on the query's times: made when asked, from a copy of the records.
        const QList<SimulatedFeeds::CencRecord> records = world.cencCatalogueRecords();
        response.makeBodyFor = [records](const QByteArray& target) {
            return SimulatedFeeds::cencCatalogueAnswer(records, target);
        };
        break;
    }
    case GeofonQuery:
        response.body = world.geofonText();
        if (response.body.isEmpty())
            response.status = 204; // no event matched, as FDSN services answer
        break;
    case Dst:
        response.body = world.dstJson();
        break;
    case Sunspots:
        response.body = world.sunspotJson();
        break;
    case F107:
        response.body = world.f107Json();
        break;
    }
    // Only the GEOFON query answers in text; every other feed is JSON.
    const bool text = path == QLatin1String(feedRoutes[GeofonQuery]);
    // The ETag is the first 16 hex digits of the body's MD5 and Last-Modified is the world's last
    // change, so both move only when the feed does. Content-Type and Cache-Control come first
    // because the catalogue case keeps just the first two.
    response.headers = {{QByteArrayLiteral("Content-Type"),
                         text ? QByteArrayLiteral("text/plain; charset=utf-8") : QByteArrayLiteral("application/json")},
                        {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("max-age=60")},
                        {QByteArrayLiteral("ETag"),
                         '"' + QCryptographicHash::hash(response.body, QCryptographicHash::Md5).toHex().left(16) + '"'},
                        {QByteArrayLiteral("Last-Modified"), httpDate(world.changedAt())}};
    // Marks the answer as one the server may treat as conditional, using the validators above.
    response.conditional = true;
    if (response.makeBodyFor) { // a query's answer: no validators, as the API gives none
        response.headers.resize(2); // its type and pace
        response.conditional = false;
    }
    return response;
}

// Each station's probe and then its map, then the fixed pages, each chart's probe and then its
// chart, and the feeds last.
QStringList SimulatedServices::paths() {
    QStringList all;
    for (int i = 0; i < 3; ++i)
        all << QString::fromLatin1(stationProbes[i]) << QString::fromLatin1(stationMaps[i]);
    all << QStringLiteral("/") << QString::fromLatin1(bigMap) << QStringLiteral("/m/list.jsp")
        << QStringLiteral("/index.jsp") << QStringLiteral("/ns");
    for (int i = 0; i < 3; ++i)
        all << QString::fromLatin1(chartProbes[i]) << QString::fromLatin1(charts[i]);
    all.removeDuplicates(); // station 3's probe is its map
    return all + feedPaths();
}

// station must be 1 to 3; there is no bounds check.
QString SimulatedServices::stationMapPath(int station) {
    return QString::fromLatin1(stationMaps[station - 1]);
}

QString SimulatedServices::stationProbePath(int station) {
    return QString::fromLatin1(stationProbes[station - 1]);
}

QStringList SimulatedServices::faultNames() {
    QStringList names;
    for (const char* name : faultTable)
        names << QString::fromLatin1(name);
    return names;
}

// An unknown name gives None, so a mistyped fault clears the path instead of failing.
SimulatedServices::Fault SimulatedServices::faultNamed(const QString& name) {
    const qsizetype index = faultNames().indexOf(name);
    return index < 0 ? Fault::None : static_cast<Fault>(index);
}

QString SimulatedServices::hostsIni() const {
    QString ini = QStringLiteral("# Written by velmora_sim: every service on the local stand-in.\n");
    for (const char* key : {"IrisHost", "UsgsHost", "EmscHost", "CeicHost", "SpaceWeatherHost", "BaiduNewsHost"})
        ini += QString::fromLatin1(key) + u'=' + hostPort() + u'\n';
    // Today's feeds, EMSC's WebSocket included: all on the same port.
    for (const char* key : {"UsgsFeed", "EmscFeed", "CencFeed", "CencLegacyFeed", "GeofonFeed", "SpaceWeatherFeed"})
        ini += QString::fromLatin1(key) + QStringLiteral("=http://") + hostPort() + u'\n';
    return ini;
}

QByteArray SimulatedServices::homePage(int atVersion) const {
    QString rows;
    QString quakes;
    // Newest first, at most listRows rows, never below quake 1: at version 3 the rows are 3, 2, 1.
    // For n = 3, lon = 80 + 111 % 50 = 91, lat = 22 + 39 % 25 = 36, and the time reads 03:03.
    for (int n = atVersion; n >= std::max(1, atVersion - listRows + 1); --n) {
        const double lon = 80.0 + (n * 37 % 50);
        const double lat = 22.0 + (n * 13 % 25);
        const QString magnitude = QString::number(listedMagnitude(n), 'f', 1);
        rows += QStringLiteral("<tr><td>模拟地点%1</td><td>2026-12-16 %2:%3</td><td>%4</td><td>%5</td><td>%6</td>"
                               "<td>10</td><td width=\"40px\" onclick=\"window.location='eq_detail2.jsp?id=%1'\">"
                               "地图</td></tr>\n")
                    .arg(n)
                    .arg(n % 24, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(magnitude)
                    .arg(lat)
                    .arg(lon);
        // One script call per row, with the same place, coordinates and magnitude as the table
        // row.
        quakes += QStringLiteral("addQuake(%1,%2,%3,'模拟地点%4 %3级');").arg(lon).arg(lat).arg(magnitude).arg(n);
    }
    return (QStringLiteral("<html><head><meta charset=\"utf-8\"><title>中国地震台网（模拟）</title>"
                           "<script>function showMap(){") +
            quakes +
            QStringLiteral("}\nfunction initialize(){showMap();}</script></head><body>"
                           "<form><input type=\"hidden\" name=\"eqDetailId\" id=\"eqDetailId\" /><table>") +
            rows + QStringLiteral("</table></form><ul class=\"detailListNote\"><li>更多</li></ul></body></html>"))
        .toUtf8();
}

// Feeds are checked first. Maps are drawn only when asked, through makeBody, with the version
// captured now, so a published route keeps its picture until the next publish.
Response SimulatedServices::answerFor(const QString& path) const {
    if (feedPaths().contains(path))
        return feedAnswer(path);
    for (int station = 1; station <= 3; ++station) {
        if (path == stationMapPath(station)) {
            Response response;
            response.makeBody = [station, version = current] { return stationMap(station, version); };
            return response;
        }
    }
    if (path == QLatin1String(bigMap)) {
        Response response;
        response.makeBody = [version = current] {
            return standin::encodeGif(worldMap(enlargedMap, version, version * minutesPerVersion));
        };
        return response;
    }
    if (path == u"/index.jsp")
        return page(homePage(current));
    for (int i = 0; i < 3; ++i) {
        if (path == QLatin1String(charts[i])) {
            Response response;
            response.body = spaceWeatherChart(i);
            return response;
        }
    }
    if (path == u"/ns")
        return page(newsPage(current));
    // Covers every remaining path from paths(): "/", "/m/list.jsp" and the probes.
    return page(QByteArrayLiteral("<html><body>ok</body></html>")); // the probe pages
}

Response SimulatedServices::withFault(const QString& path, Response response, Fault fault) const {
    // A service in trouble does not answer "not modified" either: only a healthy (or stale) one does.
    if (fault != Fault::None && fault != Fault::Stale) {
        response.conditional = false;
        if (response.makeBody) // the faults below work on the bytes
            response.body = std::exchange(response.makeBody, {})();
        if (response.makeBodyFor) // every record, whatever the query
            response.body = std::exchange(response.makeBodyFor, {})(QByteArray());
    }
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Down:
        response.dropConnection = true;
        break;
    case Fault::Slow:
        response.delayMs = 3000;
        break;
    case Fault::Stalled:
        // Stalls after at most 100 bytes, or after half of a smaller body: a 150-byte body stalls
        // after 75.
        response.stallAfter = std::min<qint64>(100, response.body.size() / 2);
        response.stallMs = 600'000;
        break;
    case Fault::CutShort:
        // Half the body: a 1000-byte answer stops after 500 bytes.
        response.cutAfter = response.body.size() / 2;
        break;
    case Fault::Moved301:
    case Fault::Found302:
        // The service moved: the same content at another address.
        response.status = fault == Fault::Moved301 ? 301 : 302;
        // publish() also installs the unfaulted answer at this target, so a client that follows
        // the redirect gets the content.
        response.redirectTo = QByteArrayLiteral("/_moved") + path.toUtf8();
        break;
    case Fault::NotFound404:
        response = page(QByteArrayLiteral("<html>404</html>"));
        response.status = 404;
        break;
    case Fault::ServerError500:
        response = page(QByteArrayLiteral("<html>500</html>"));
        response.status = 500;
        break;
    case Fault::NotAnImage:
        response = page(QStringLiteral("<html><body>服务器维护中 %1</body></html>").arg(current).toUtf8());
        break;
    case Fault::Huge:
        // Promises 200 MiB, then stalls before sending any byte.
        response.declaredLength = 200LL * 1024 * 1024;
        response.stallAfter = 0;
        response.stallMs = 600'000;
        break;
    case Fault::InvalidUtf8:
        response.body = QByteArrayLiteral("<html><head>\xFF\xFE\xFD broken</head></html>");
        break;
    case Fault::NotJson:
        response = page(QStringLiteral("<html><body>服务维护中 %1</body></html>").arg(current).toUtf8());
        break;
    case Fault::Stale:
        break; // publish() keeps the answer of the moment it was set
    case Fault::TooManyRequests:
        // Starts from an empty Response, so no body, header or lazy maker survives from the
        // answer.
        response = Response();
        response.status = 429;
        response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")},
                            {QByteArrayLiteral("Retry-After"), QByteArray::number(retryAfterSeconds)}};
        response.body = QByteArrayLiteral("Too Many Requests\n");
        break;
    }
    return response;
}

void SimulatedServices::publish(const QString& path) {
    const Fault fault = faults.value(path, Fault::None);
    // The first publish under Stale keeps the answer of that moment, and every later advance
    // serves it again unchanged.
    if (fault == Fault::Stale) {
        if (!frozen.contains(path))
            frozen.insert(path, answerFor(path));
        server.setRoute(path, frozen.value(path));
        return;
    }
    // Dropping the frozen copy means a path that leaves Stale serves the current answer.
    frozen.remove(path);
    server.setRoute(path, withFault(path, answerFor(path), fault));
    if (fault == Fault::Moved301 || fault == Fault::Found302)
        server.setRoute(QStringLiteral("/_moved") + path, answerFor(path));
}

void SimulatedServices::publishAll() {
    for (const QString& path : paths())
        publish(path);
}

void SimulatedServices::setFault(const QString& path, Fault fault) {
    // The WebSocket path has no route: recording the fault is enough, because tellSockets() and
    // the upgrade handler read it.
    if (path == socketPath()) {
        faults.insert(path, fault);
        if (fault == Fault::Down)
            for (QWebSocket* socket : QList<QWebSocket*>(clients))
                socket->abort(); // a dropped connection; new ones are refused while it lasts
        return;
    }
    // The bare query path names both services that share it.
    QStringList targets;
    // A bare "/fdsnws/event/1/query" matches both the JSON and the text query routes.
    for (const QString& known : paths())
        if (known == path || known.startsWith(path + u'?'))
            targets << known;
    // A path the server does not list is still recorded and published as given.
    if (targets.isEmpty())
        targets << path;
    for (const QString& target : targets) {
        faults.insert(target, fault);
        publish(target);
    }
}

// Clearing frozen as well makes every Stale path serve fresh answers again.
void SimulatedServices::clearFaults() {
    faults.clear();
    frozen.clear();
    publishAll();
}

void SimulatedServices::advance() {
    advanceAt(QDateTime::currentDateTimeUtc());
}

// The world advances before publishAll() so every route reflects the new version; sockets are told
// after the routes change, and the signal comes last.
void SimulatedServices::advanceAt(const QDateTime& when) {
    ++current;
    const SimulatedFeeds::Change change = world.advance(current, when);
    publishAll();
    tellSockets(change);
    Q_EMIT advanced(current);
}

// Each timeout calls advance(), which stamps the change with the current UTC time.
void SimulatedServices::startChanging(int everyMs) {
    changes.start(everyMs);
}

} // namespace velmora::sim
