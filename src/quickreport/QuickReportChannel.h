#pragma once

#include "base/ChannelState.h"
#include "ui/Handlers.h"

#include <QObject>
#include <optional>

namespace velmora {

class MonitorWindow;
struct QuickReportControls;

// The China Earthquake Networks Center's quick-report list: fetched, reduced to a small local page in the
// GBK code page, shown, and watched by the page's size, with its own monitoring schedule and alarm.
class QuickReportChannel : public QObject {
    Q_OBJECT
public:
    QuickReportChannel(QuickReportControls& controls, MonitorWindow& window, QObject* parent = nullptr);

    void refresh();        // Button_Info_RefreshClick
    void monitorChanged(); // CheckBox_Info_MonitorClick
    void timerTick();      // Timer_Info_RefreshTimer
    void viewLoaded();     // WebBrowser_InfoDownloadComplete
    void viewTimedOut();   // the page's load was given up

    bool isRefreshing() const { return refreshing; }
    // Where the errors of this channel's handlers go: its own error box and the monitor log.
    ErrorTarget errors() const;

private:
    void sizeChanged(); // Edit_Info_MapSizeChange
    std::optional<qint64> writePage(const QString& page, const QString& path);
    void reportNoPage();

    QuickReportControls& controls;
    MonitorWindow& window;
    QuickReportState state; // shown by the hidden Edit_Info_MapSize and CheckBox_Info
    bool refreshing = false;
};

} // namespace velmora
