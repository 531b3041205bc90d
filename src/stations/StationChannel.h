#pragma once

#include "alerts/MonitoredChannel.h"
#include "alerts/SoundPairs.h"
#include "base/ChannelState.h"
#include "base/HostSettings.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <functional>
#include <optional>

namespace velmora {

// What tells the three station channels apart.
struct StationConstants {
    int number;         // 1, 2, 3: the archive folder
    RefreshSteps steps; // the tag, the start and busy texts, the clock on the status texts
    Service service;
    const char* probePath;
    const char* mapPath;      // the time stamp is appended
    const char16_t* tempFile; // in tempDir
    const char16_t* mask;     // of the archive files
    const char* extension;
    const char* imageFormat; // the decoder the map needs
    SoundPair soundPair;
    const char* popupText;
    const char* changeLine;
    const char* timer; // the object name of its monitoring timer
    // Today's source: the tab's hosts.ini key, and the feed request that stands for the probe when the map
    // is drawn from the catalogue.
    SourcedTab sourcedTab;
    Feed feed;
    const char* feedProbePath;
    // Said once when the service answers three refreshes in a row that the map is gone (404, 410, or an
    // answer that is no picture); null where the tab says nothing.
    const char* notServedText;
};

const StationConstants& stationConstants(int number); // 1, 2 or 3

// One station's monitor: the refresh of its map, the verification that archives a changed map and raises
// the alarm, and its monitoring schedule. The three channels run this one procedure with their constants.
class StationChannel : public MonitoredChannel {
    Q_OBJECT
public:
    explicit StationChannel(const StationConstants& constants, QObject* parent = nullptr);

    // Archives the downloaded map and raises the alarm when it is due; `then` goes on after the alarm.
    void verify(std::function<void()> then = {});
    const StationState& state() const { return current; }
    // The latest map and its rings, for a tab built after they came; null before the first map.
    const QImage& latestMap() const { return shownMap; }
    const QList<QRect>& latestChanges() const { return shownChanges; }

    // The map drawn from the catalogue when the tab is on today's source; nothing when the catalogue has
    // nothing to draw from yet (the refresh then ends as a failed download does).
    using MapDrawer = std::function<std::optional<QByteArray>()>;
    void setMapDrawer(MapDrawer drawer) { drawMap = std::move(drawer); }

Q_SIGNALS:
    void stateChanged(const velmora::StationState& state); // the signatures and the armed flag
    // A map was downloaded and decoded, with the rings of what changed since the map archived before it
    // (none unless this map was archived as a change).
    void mapReady(const QImage& map, const QList<QRect>& changes);

protected:
    void startRefresh(RunHandle run) override;

private:
    void refreshFromService(const RunHandle& run);
    void refreshFromFeed(const RunHandle& run);
    void countNotServed(bool notServed);
    void mapDownloaded(const RunHandle& run, const QByteArray& body);
    void showMap(const QString& path);

    const StationConstants& constants;
    StationState current;
    bool archivedThisRefresh = false;
    QImage lastArchivedMap; // what the rings of the next archived map are measured against
    QImage shownMap;
    QList<QRect> shownChanges;
    MapDrawer drawMap;
    int notServedInARow = 0;
};

} // namespace velmora
