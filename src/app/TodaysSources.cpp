#include "app/TodaysSources.h"

#include "base/Clock.h"
#include "base/Gbk.h"
#include "drawing/QuakeMap.h"
#include "drawing/QuickReportPage.h"
#include "drawing/SpaceWeatherCharts.h"
#include "feeds/EventKind.h"
#include "feeds/FeedsController.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "reference/SpaceWeatherChart.h"
#include "stations/StationChannel.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace velmora {

namespace {

struct MapSource {
    MapManner manner;
    std::optional<Source> source; // none: every event, as its preferred report shows it
    qint64 hours;                 // how far back the map looks
};

// Station 1 to 3.
const MapSource mapSources[3] = {
    {MapManner::Iris, std::nullopt, 30 * 24},
    {MapManner::Usgs, Source::Usgs, 7 * 24},
    {MapManner::Emsc, Source::Emsc, 48},
};

const SpaceWeatherSeries chartSeries[3] = {SpaceWeatherSeries::Dst, SpaceWeatherSeries::SunspotNumber,
                                           SpaceWeatherSeries::F107Flux};

constexpr double anyMagnitude = -std::numeric_limits<double>::infinity();

// The catalogue once every feed has answered its first requests; before, none: a map drawn from a catalogue
// half filled would change, and alarm, as it fills.
const EventCatalogue* readyCatalogue(const FeedsController& feeds) {
    return feeds.firstReadsDone() ? feeds.catalogue() : nullptr;
}

QDateTime nowUtc() {
    return Clock::now().toUTC();
}

// The events of the span, each with every report the catalogue has of it, asked only of events that one
// of the given sources reported.
template <typename Visit>
void forEachEventSince(const EventCatalogue& catalogue, qint64 hours, Source source, Visit visit) {
    for (const CatalogueEvent& event : catalogue.eventsSince(nowUtc().addSecs(-hours * 3600), anyMagnitude))
        if (event.sources.contains(source))
            visit(event, catalogue.reportsOf(event.id));
}

std::optional<QuakeEvent> reportBy(const QList<QuakeEvent>& reports, Source source) {
    for (const QuakeEvent& report : reports)
        if (report.source == source)
            return report;
    return std::nullopt;
}

QList<QuakeEvent> mapEvents(const EventCatalogue& catalogue, const MapSource& map) {
    QList<QuakeEvent> events;
    if (!map.source) { // every event as its preferred report shows it: no report needs reading
        for (const CatalogueEvent& event : catalogue.eventsSince(nowUtc().addSecs(-map.hours * 3600), anyMagnitude))
            events << event.preferred;
        return events;
    }
    forEachEventSince(catalogue, map.hours, *map.source, [&](const CatalogueEvent&, const QList<QuakeEvent>& reports) {
        if (const auto report = reportBy(reports, *map.source))
            events << *report;
    });
    return events;
}

// A map is drawn as of its newest quake, not of the clock: the same quakes give the same picture however
// much time has passed, so only new, revised or deleted quakes change its signature and raise the alarm. A
// map without quakes changes at most once a day.
QDateTime dataTime(const QList<QuakeEvent>& events) {
    QDateTime newest;
    for (const QuakeEvent& e : events)
        if (!newest.isValid() || e.time > newest)
            newest = e.time;
    return newest.isValid() ? newest : QDateTime(nowUtc().date(), QTime(0, 0), Qt::UTC);
}

QList<QuickReportQuake> cencQuakes(const EventCatalogue& catalogue) {
    QList<QuickReportQuake> quakes;
    forEachEventSince(catalogue, 7 * 24, Source::Cenc, [&](const CatalogueEvent&, const QList<QuakeEvent>& reports) {
        const auto cenc = reportBy(reports, Source::Cenc);
        // CENC's suspected explosions and collapses stay off the quick reports and the China map: they alarm.
        if (!cenc || !isQuakeReport(*cenc))
            return;
        QuickReportQuake quake{*cenc, {}};
        for (const QuakeEvent& report : reports)
            if (report.source != Source::Cenc)
                quake.sameQuake << report;
        quakes << quake;
    });
    return quakes;
}

} // namespace

QString sourceStateNotice(Feed feed, HealthState before, HealthState now, const QString& readingFrom) {
    // The tabs that read each feed when they are on today's sources (the IRIS tab merges every source).
    const struct {
        Feed feed;
        const char* name;
        std::initializer_list<SourcedTab> tabs;
    } readers[] = {
        {Feed::Usgs, "USGS", {SourcedTab::Usgs, SourcedTab::Iris}},
        {Feed::Emsc, "EMSC", {SourcedTab::Emsc, SourcedTab::Iris}},
        {Feed::Cenc, "CENC", {SourcedTab::Ceic, SourcedTab::Iris}},
        {Feed::Geofon, "GEOFON", {SourcedTab::Iris}},
        {Feed::SpaceWeather, "NOAA SWPC", {SourcedTab::SpaceWeather}},
    };
    for (const auto& r : readers) {
        if (r.feed != feed)
            continue;
        if (std::none_of(r.tabs.begin(), r.tabs.end(), [](SourcedTab t) { return contentSource(t) == ContentSource::Feed; }))
            return {};
        const QString source =
            QStringLiteral("数据源 ") + (readingFrom.isEmpty() ? QString::fromLatin1(r.name) : readingFrom);
        switch (now) {
        case HealthState::Late:
            return source + QStringLiteral(" 更新延迟");
        case HealthState::Stale:
            return source + QStringLiteral(" 已停止更新");
        case HealthState::Down:
            return source + QStringLiteral(" 无法连接");
        case HealthState::Ok:
            if (before == HealthState::Late || before == HealthState::Stale || before == HealthState::Down)
                return source + QStringLiteral(" 已恢复");
            return {};
        default:
            return {};
        }
    }
    return {};
}

QString sourceReadingNotice(Feed feed, const SourceHealth& health, bool first) {
    if (health.readingFrom.isEmpty() || (!health.readingOlderSite && first))
        return {};
    // Only CENC has two sites; its tabs are the quick reports and the China map page (and IRIS's on feed).
    if (feed != Feed::Cenc
        || (contentSource(SourcedTab::Ceic) != ContentSource::Feed && contentSource(SourcedTab::Iris) != ContentSource::Feed))
        return {};
    return QStringLiteral("正在读取数据源 ") + health.readingFrom;
}

void refreshTabsOnTodaysSources(const SourcedChannels& channels) {
    for (int i = 0; i < channels.stations.size() && i < 3; ++i)
        if (contentSource(stationConstants(i + 1).sourcedTab) == ContentSource::Feed)
            channels.stations[i]->refresh();
    if (channels.reports && contentSource(SourcedTab::Ceic) == ContentSource::Feed)
        channels.reports->refresh();
}

void feedChannelsFrom(const FeedsController& feeds, const SourcedChannels& channels) {
    const FeedsController* source = &feeds;
    for (int i = 0; i < channels.stations.size() && i < 3; ++i) {
        const MapSource map = mapSources[i];
        channels.stations[i]->setMapDrawer([source, map]() -> std::optional<QByteArray> {
            const EventCatalogue* catalogue = readyCatalogue(*source);
            if (!catalogue)
                return std::nullopt;
            const QList<QuakeEvent> events = mapEvents(*catalogue, map);
            return drawQuakeMap(map.manner, events, dataTime(events));
        });
    }
    // The feed's request stands for the tabs' probe: the site CENC is read from now.
    const auto cencAddress = [source] { return source->requestUrl(Feed::Cenc); };
    if (channels.reports)
        channels.reports->setFeedAddress(cencAddress);
    if (channels.chinaMap)
        channels.chinaMap->setFeedAddress(cencAddress);
    if (channels.reports)
        channels.reports->setPageBuilder([source]() -> std::optional<QString> {
            const EventCatalogue* catalogue = readyCatalogue(*source);
            if (!catalogue)
                return std::nullopt;
            return fromGbk(buildQuickReportPage(cencQuakes(*catalogue), nowUtc()));
        });
    if (channels.chinaMap)
        channels.chinaMap->setReportList([source]() -> std::optional<QList<QuakeEvent>> {
            const EventCatalogue* catalogue = readyCatalogue(*source);
            if (!catalogue)
                return std::nullopt;
            QList<QuakeEvent> reports;
            for (const QuickReportQuake& quake : cencQuakes(*catalogue))
                reports << quake.report;
            return reports;
        });
    for (int i = 0; i < channels.charts.size() && i < 3; ++i) {
        const SpaceWeatherSeries series = chartSeries[i];
        channels.charts[i]->setChartDrawer([source, series]() -> std::optional<QByteArray> {
            const QList<SpaceWeatherPoint> points = source->spaceWeather(series);
            if (points.isEmpty())
                return std::nullopt;
            return drawSpaceWeatherChart(series, points, points.last().time);
        });
    }
}

} // namespace velmora
