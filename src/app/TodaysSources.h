#pragma once

#include <QList>

namespace velmora {

class ChinaMapPage;
class FeedsController;
class QuickReportChannel;
class SpaceWeatherChart;
class StationChannel;

// The channels whose tabs can be on today's sources.
struct SourcedChannels {
    QList<StationChannel*> stations; // 1 to 3, in order
    QuickReportChannel* reports = nullptr;
    ChinaMapPage* chinaMap = nullptr;
    QList<SpaceWeatherChart*> charts; // Dst, sunspots, F10.7
};

// Hands each channel what it draws or builds from when its tab is on today's source: the catalogue's
// reports and the feeds' space-weather series. Before the catalogue is open they have nothing to give.
void feedChannelsFrom(const FeedsController& feeds, const SourcedChannels& channels);
// A refresh of each station and of the quick reports whose tab is on today's source (the China map page
// refreshes when its tab is shown).
void refreshTabsOnTodaysSources(const SourcedChannels& channels);

} // namespace velmora
