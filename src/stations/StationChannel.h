#pragma once

#include "alerts/RefreshSteps.h"
#include "alerts/SoundPairs.h"
#include "base/ChannelState.h"
#include "base/HostSettings.h"
#include "ui/Handlers.h"

#include <QImage>
#include <QObject>

namespace velmora {

class MonitorWindow;
struct StationControls;

// What tells the three station channels apart.
struct StationConstants {
    int number;         // 1, 2, 3: the archive folder
    RefreshSteps steps; // the tag, the start and busy texts, the clock on the status texts
    Service service;
    const char* probePath;
    const char* mapPath;      // the time stamp is appended
    const char16_t* tempFile; // in TempDir
    const char16_t* mask;     // of the archive files
    const char* extension;
    const char* imageFormat; // the decoder the map needs
    SoundPair soundPair;
    const char* popupText;
    const char* changeLine;
};

const StationConstants& stationConstants(int number); // 1, 2 or 3

// One station's monitor: the refresh of its map, the verification that archives a changed map and raises
// the alarm, and its monitoring schedule. The three channels run this one procedure with their constants.
class StationChannel : public QObject {
    Q_OBJECT
public:
    StationChannel(const StationConstants& constants, StationControls& controls, MonitorWindow& window,
                   QObject* parent = nullptr);

    void refresh();        // Button_N_RefreshClick
    void verify();         // Button_N_CheckClick: archives the downloaded map, raises the alarm
    void monitorChanged(); // CheckBox_N_MonitorClick
    void timerTick();      // Timer_N_RefreshTimer

    bool isRefreshing() const { return refreshing; }
    // Where the errors of this channel's handlers go: its own error box and the monitor log.
    ErrorTarget errors() const;

private:
    QString tagged(const char* text) const; // the text behind the channel's tag, "[1]" …
    void showMap(const QString& path);
    void setOverlaysVisible(bool visible);

    const StationConstants& constants;
    StationControls& controls;
    MonitorWindow& window;
    StationState state; // shown by the hidden signature edits and CheckBox_N
    bool refreshing = false;
    bool archivedThisRefresh = false;
    QImage lastArchivedMap; // what the rings of the next archived map are measured against
};

} // namespace velmora
