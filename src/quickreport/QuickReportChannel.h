#pragma once

#include "ui/Handlers.h"

#include <QObject>

class QPushButton;

namespace velmora {

class MonitorWindow;
struct QuickReportControls;

// The China Earthquake Networks Center's quick-report list: fetched, reduced to a small local page in the
// GBK code page, shown, and watched by the page's size, with its own monitoring schedule and alarm.
class QuickReportChannel : public QObject {
    Q_OBJECT
public:
    QuickReportChannel(QuickReportControls& controls, QPushButton* alarmSound, MonitorWindow& window,
                       QObject* parent = nullptr);

    void refresh();        // Button_Info_RefreshClick
    void monitorChanged(); // CheckBox_Info_MonitorClick
    void timerTick();      // Timer_Info_RefreshTimer
    void sizeChanged();    // Edit_Info_MapSizeChange
    void viewLoaded();     // WebBrowser_InfoDownloadComplete
    void viewTimedOut();   // the page's load was given up

    bool isRefreshing() const { return refreshing; }
    // Where the errors of this channel's handlers go: its own error box and the monitor log.
    ErrorTarget errors() const;

private:
    bool writePage(const QString& page, const QString& path);
    void reportNoPage();

    QuickReportControls& controls;
    QPushButton* alarmSound;
    MonitorWindow& window;
    bool refreshing = false;
};

} // namespace velmora
