#include "base/HostSettings.h"

#include "base/Files.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>
#include <iterator>

namespace velmora {

namespace {
struct DefaultHost {
    Service service;
    const char* key;
    const char* host;
};

// In the order of the enumeration: a service is its row's index.
constexpr DefaultHost defaults[] = {
    {Service::Iris, "IrisHost", "ds.iris.edu"},
    {Service::Usgs, "UsgsHost", "earthquake.usgs.gov"},
    {Service::Emsc, "EmscHost", "www.emsc-csem.org"},
    {Service::Ceic, "CeicHost", "www.ceic.ac.cn"},
    {Service::SpaceWeather, "SpaceWeatherHost", "www.spaceweather.gov.cn"},
    {Service::BaiduNews, "BaiduNewsHost", "news.baidu.com"},
    {Service::BaiduForum, "BaiduForumHost", "tieba.baidu.com"},
    {Service::QuakeDataCenter, "QuakeDataCenterHost", "data.earthquake.cn"},
    {Service::Kolvex, "KolvexHost", "www.kolvex.com"},
    {Service::KolvexVideo, "KolvexVideoHost", "video.kolvex.com"},
    {Service::Zandrel, "ZandrelHost", "www.zandrel.com"},
};
static_assert([] {
    for (std::size_t i = 0; i < std::size(defaults); ++i)
        if (static_cast<std::size_t>(defaults[i].service) != i)
            return false;
    return true;
}());

struct DefaultOrigin {
    Feed feed;
    const char* key;
    const char* origin;
    const char* legacyKey = nullptr; // the older site read while the feed's own does not answer
    const char* legacyOrigin = nullptr;
};

// In the order of the enumeration, as above. CENC moved to www.cenc.ac.cn on 2026-03-26; the old site's
// data.json still answers.
constexpr DefaultOrigin defaultOrigins[] = {
    {Feed::Usgs, "UsgsFeed", "https://earthquake.usgs.gov"},
    {Feed::Emsc, "EmscFeed", "https://www.seismicportal.eu"},
    {Feed::Cenc, "CencFeed", "https://www.cenc.ac.cn", "CencLegacyFeed", "https://www.ceic.ac.cn"},
    {Feed::Geofon, "GeofonFeed", "https://geofon.gfz.de"},
    {Feed::SpaceWeather, "SpaceWeatherFeed", "https://services.swpc.noaa.gov"},
};
static_assert([] {
    for (std::size_t i = 0; i < std::size(defaultOrigins); ++i)
        if (static_cast<std::size_t>(defaultOrigins[i].feed) != i)
            return false;
    return true;
}());

struct DefaultSource {
    SourcedTab tab;
    const char* key;
    ContentSource source;
};

// In the order of the enumeration, as above. IRIS still serves its picture; the other tabs' 2011 addresses
// are gone, so they are drawn from today's sources unless hosts.ini says "map".
constexpr DefaultSource defaultSources[] = {
    {SourcedTab::Iris, "IrisSource", ContentSource::Map},
    {SourcedTab::Usgs, "UsgsSource", ContentSource::Feed},
    {SourcedTab::Emsc, "EmscSource", ContentSource::Feed},
    {SourcedTab::Ceic, "CeicSource", ContentSource::Feed},
    {SourcedTab::SpaceWeather, "SpaceWeatherSource", ContentSource::Feed},
};
static_assert([] {
    for (std::size_t i = 0; i < std::size(defaultSources); ++i)
        if (static_cast<std::size_t>(defaultSources[i].tab) != i)
            return false;
    return true;
}());

QString sourceText(ContentSource source) {
    return source == ContentSource::Feed ? QStringLiteral("feed") : QStringLiteral("map");
}

bool isSourceKey(const QString& key) {
    for (const auto& d : defaultSources)
        if (key == QLatin1StringView(d.key))
            return true;
    return false;
}

bool isFeedKey(const QString& key) {
    for (const auto& d : defaultOrigins)
        if (key == QLatin1StringView(d.key) || (d.legacyKey && key == QLatin1StringView(d.legacyKey)))
            return true;
    return false;
}

const DefaultHost& row(Service service) {
    return defaults[static_cast<std::size_t>(service)];
}

QHash<QString, QString> defaultValues() {
    QHash<QString, QString> values;
    for (const auto& d : defaults)
        values.insert(QString::fromLatin1(d.key), QString::fromLatin1(d.host));
    for (const auto& d : defaultOrigins) {
        values.insert(QString::fromLatin1(d.key), QString::fromLatin1(d.origin));
        if (d.legacyKey)
            values.insert(QString::fromLatin1(d.legacyKey), QString::fromLatin1(d.legacyOrigin));
    }
    for (const auto& d : defaultSources)
        values.insert(QString::fromLatin1(d.key), sourceText(d.source));
    return values;
}

// A dozen lines are all it can hold; more is not read.
constexpr qint64 maxIniBytes = 64 * 1024;

QHash<QString, QString>& current() {
    static QHash<QString, QString> values = defaultValues();
    return values;
}
} // namespace

QString hostKey(Service service) {
    return QString::fromLatin1(row(service).key);
}

QString serviceHost(Service service) {
    return current().value(hostKey(service));
}

QString serviceUrl(Service service, QStringView pathAndQuery) {
    return QStringLiteral("http://") + serviceHost(service) + pathAndQuery.toString();
}

QString feedKey(Feed feed) {
    return QString::fromLatin1(defaultOrigins[static_cast<std::size_t>(feed)].key);
}

QString feedOrigin(Feed feed) {
    return current().value(feedKey(feed));
}

QString feedUrl(Feed feed, QStringView pathAndQuery) {
    return feedOrigin(feed) + pathAndQuery.toString();
}

QString legacyFeedKey(Feed feed) {
    return QString::fromLatin1(defaultOrigins[static_cast<std::size_t>(feed)].legacyKey);
}

QString legacyFeedOrigin(Feed feed) {
    const QString key = legacyFeedKey(feed);
    return key.isEmpty() ? QString() : current().value(key);
}

QString legacyFeedUrl(Feed feed, QStringView pathAndQuery) {
    const QString origin = legacyFeedOrigin(feed);
    return origin.isEmpty() ? QString() : origin + pathAndQuery.toString();
}

QString feedSocketUrl(Feed feed, QStringView path) {
    const QString origin = feedOrigin(feed);
    const qsizetype colon = origin.indexOf(u':');
    const QString scheme = origin.left(colon) == QLatin1StringView("https") ? QStringLiteral("wss") : QStringLiteral("ws");
    return scheme + origin.mid(colon) + path.toString();
}

QString sourceKey(SourcedTab tab) {
    return QString::fromLatin1(defaultSources[static_cast<std::size_t>(tab)].key);
}

ContentSource contentSource(SourcedTab tab) {
    return current().value(sourceKey(tab)) == QLatin1StringView("feed") ? ContentSource::Feed : ContentSource::Map;
}

QString HostSettings::value(const QString& key) {
    return current().value(key);
}

QStringList HostSettings::keys() {
    QStringList names;
    for (const auto& d : defaults)
        names << QString::fromLatin1(d.key);
    return names;
}

QStringList HostSettings::feedKeys() {
    QStringList names;
    for (const auto& d : defaultOrigins) {
        names << QString::fromLatin1(d.key);
        if (d.legacyKey)
            names << QString::fromLatin1(d.legacyKey);
    }
    return names;
}

QStringList HostSettings::sourceKeys() {
    QStringList names;
    for (const auto& d : defaultSources)
        names << QString::fromLatin1(d.key);
    return names;
}

bool HostSettings::isValidOrigin(const QString& value) {
    for (const QLatin1StringView scheme : {QLatin1StringView("http://"), QLatin1StringView("https://")})
        if (value.startsWith(scheme))
            return isValidHost(value.mid(scheme.size()));
    return false;
}

bool HostSettings::isValidHost(const QString& value) {
    // Labels of letters, digits and '-' separated by single dots, or an IPv6 address in brackets (hex digits,
    // ':' and '.', no zone); then an optional port of 1 to 65535.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*|\\[([0-9A-Fa-f:.]+)\\])(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return false;
    // QUrl reads IPv6 literals as QtCore's own parser does, with no network library.
    if (match.hasCaptured(1) &&
        !QUrl(QStringLiteral("http://[%1]/").arg(match.captured(1)), QUrl::StrictMode).isValid())
        return false;
    if (match.hasCaptured(2)) {
        const int port = match.captured(2).toInt();
        return port >= 1 && port <= 65535;
    }
    return true;
}

QStringList HostSettings::applyIni(const QString& iniText) {
    QStringList warnings;
    const QStringList lines = iniText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            warnings << QStringLiteral("hosts.ini: ignored line without '=': %1").arg(line.left(60));
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (!current().contains(key)) {
            warnings << QStringLiteral("hosts.ini: unknown key %1 ignored").arg(key.left(60));
            continue;
        }
        if (isSourceKey(key)) {
            if (value != QLatin1StringView("map") && value != QLatin1StringView("feed")) {
                warnings << QStringLiteral("hosts.ini: %1 is neither map nor feed; %2 stays").arg(key, current().value(key));
                continue;
            }
        } else if (isFeedKey(key)) {
            if (!isValidOrigin(value)) {
                warnings << QStringLiteral("hosts.ini: %1 is not an http(s)://host[:port] origin; the default %2 stays")
                                .arg(key, current().value(key));
                continue;
            }
        } else if (!isValidHost(value)) {
            warnings << QStringLiteral("hosts.ini: %1 is not a host or host:port; the default %2 stays")
                            .arg(key, current().value(key));
            continue;
        }
        current().insert(key, value);
    }
    return warnings;
}

void HostSettings::loadFrom(const QString& folder) {
    QFile file(folder + QStringLiteral("hosts.ini"));
    if (!entryExists(file.fileName()))
        return;
    QStringList warnings;
    QString error;
    if (openRegularFile(file, error))
        warnings = applyIni(QString::fromUtf8(file.read(maxIniBytes)));
    else
        warnings << QStringLiteral("hosts.ini: not read (%1); the defaults stay").arg(error);
    for (const QString& warning : std::as_const(warnings))
        std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
}

void HostSettings::set(Service service, const QString& value) {
    current().insert(hostKey(service), value);
}

void HostSettings::setFeed(Feed feed, const QString& origin) {
    current().insert(feedKey(feed), origin);
}

void HostSettings::setLegacyFeed(Feed feed, const QString& origin) {
    if (!legacyFeedKey(feed).isEmpty())
        current().insert(legacyFeedKey(feed), origin);
}

void HostSettings::setSource(SourcedTab tab, ContentSource source) {
    current().insert(sourceKey(tab), sourceText(source));
}

void HostSettings::resetToDefaults() {
    current() = defaultValues();
}

} // namespace velmora
