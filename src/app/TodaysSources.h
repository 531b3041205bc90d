#pragma once

#include "base/HostSettings.h"
#include "feeds/SourceHealth.h"

#include <QList>
#include <QString>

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
// reports and the feeds' space-weather series. Until every feed has answered its first requests they have
// nothing to give: a map drawn from a catalogue half filled would change, and alarm, as it fills.
void feedChannelsFrom(const FeedsController& feeds, const SourcedChannels& channels);
// A refresh of each station and of the quick reports whose tab is on today's source (the China map page
// refreshes by its button alone).
void refreshTabsOnTodaysSources(const SourcedChannels& channels);

// What the status line says when a feed that a tab on today's sources reads changes its state (late, stale,
// down, or well again after one of those); nothing when no such tab reads it or nothing is worth saying.
// `readingFrom`: the site it is read from, as its health names it ("CENC（新版网站）"), in place of its name.
QString sourceStateNotice(Feed feed, HealthState before, HealthState now, const QString& readingFrom = {});
// What it says when a feed with two sites changes the one it reads (the first read of its own site is no news).
QString sourceReadingNotice(Feed feed, const SourceHealth& health, bool first);

} // namespace velmora
