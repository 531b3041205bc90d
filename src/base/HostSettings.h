#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

// The remote services, each with its host setting.
enum class Service {
    Iris,
    Usgs,
    Emsc,
    Ceic,
    SpaceWeather,
    BaiduNews,
    BaiduForum,
    QuakeDataCenter,
    Kolvex,
    KolvexVideo,
    Zandrel,
};

// The service's host setting, e.g. "ds.iris.edu" or "127.0.0.1:8080".
QString serviceHost(Service service);
// "http://", the service's host setting and the path (with its query), e.g. serviceUrl(Service::Ceic, "/index.jsp").
QString serviceUrl(Service service, QStringView pathAndQuery = {});
// The service's key in hosts.ini, e.g. "IrisHost".
QString hostKey(Service service);

// Today's sources, each with an origin setting: scheme (http or https), host and optional port, no path.
enum class Feed {
    Usgs,
    Emsc,
    Cenc,
    Geofon,
    SpaceWeather,
};

// "https://earthquake.usgs.gov" or as hosts.ini says.
QString feedOrigin(Feed feed);
QString feedUrl(Feed feed, QStringView pathAndQuery);
// The same origin as a WebSocket address: ws for http, wss for https.
QString feedSocketUrl(Feed feed, QStringView path);
QString feedKey(Feed feed); // e.g. "UsgsFeed"
// A feed's older site, read while its own does not answer: CENC's www.ceic.ac.cn ("CencLegacyFeed"), whose
// data.json still answers. Empty for a feed without one.
QString legacyFeedKey(Feed feed);
QString legacyFeedOrigin(Feed feed);
QString legacyFeedUrl(Feed feed, QStringView pathAndQuery);

// Where a tab's content comes from: the service's own address and file ("map"), or today's source, drawn or
// built by the program from the catalogue of events ("feed").
enum class ContentSource {
    Map,
    Feed,
};

// The tabs whose content can come from either, each with its hosts.ini key ("IrisSource" …).
enum class SourcedTab {
    Iris,
    Usgs,
    Emsc,
    Ceic,
    SpaceWeather,
};

ContentSource contentSource(SourcedTab tab);
QString sourceKey(SourcedTab tab);

// The hosts of the remote services. Built-in defaults are the services' real hosts; an optional hosts.ini
// beside the program overrides any of them with one "Name=value" a line. Values must be a host name or a
// bracketed IPv6 address ("[::1]"), with an optional ":port", and nothing else, so that a setting can never
// change a path, a query or the scheme.
class HostSettings {
public:
    static QString value(const QString& key); // by hosts.ini key; empty for an unknown key
    static QStringList keys();                // in their fixed order
    static QStringList feedKeys();            // the origin keys of today's sources, in their fixed order
    static QStringList sourceKeys();          // the "map"/"feed" keys of the tabs, in their fixed order

    // Reads the overrides of a hosts.ini text; every refused line gives one warning line.
    static QStringList applyIni(const QString& iniText);
    // Reads hosts.ini in the folder, if there is one, and writes each warning to stderr.
    static void loadFrom(const QString& folder);

    static bool isValidHost(const QString& value);
    static bool isValidOrigin(const QString& value); // http:// or https://, a valid host, nothing after it
    static void set(Service service, const QString& value); // for tests and the simulator
    static void setFeed(Feed feed, const QString& origin);   // for tests and the simulator
    static void setLegacyFeed(Feed feed, const QString& origin); // for tests and the simulator
    static void setSource(SourcedTab tab, ContentSource source); // for tests and the simulator
    static void resetToDefaults();
};

} // namespace velmora
