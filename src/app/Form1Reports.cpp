// The quick reports and the China map page: their buttons, switch, timer, alert and the views' loads.
#include "app/Form1.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

namespace velmora {

void Form1::wireReportHandlers() {
    auto* reports = new QuickReportChannel(info, *this, this);
    quickReports = reports;
    reports->setObjectName(QStringLiteral("QuickReportChannel")); // for tests that watch its state
    // Every handler of the channel reports its errors to the channel's own box and log.
    const auto on = [reports, errors = reports->errors()](auto* sender, auto signal,
                                                          void (QuickReportChannel::*handler)()) {
        onSignal(
            sender, signal, reports, [reports, handler] { (reports->*handler)(); }, errors);
    };
    // Button_Info_RefreshClick, CheckBox_Info_MonitorClick, Timer_Info_RefreshTimer and
    // WebBrowser_InfoDownloadComplete; the refresh runs Edit_Info_MapSizeChange itself.
    on(info.refresh, &QPushButton::clicked, &QuickReportChannel::refresh);
    on(info.monitor, &QCheckBox::toggled, &QuickReportChannel::monitorChanged);
    on(info.timer, &QTimer::timeout, &QuickReportChannel::timerTick);
    on(info.browser, &LazyWebView::loadFinished, &QuickReportChannel::viewLoaded);
    on(info.browser, &LazyWebView::loadTimedOut, &QuickReportChannel::viewTimedOut);

    auto* page = new ChinaMapPage(chinaMap, *this, this);
    chinaMapPage = page;
    // Button_LoadMbClick, Button_CEM_RefreshClick and WebBrowser2DownloadComplete.
    onSignal(chinaMap.loadTemplate, &QPushButton::clicked, page, [page] { page->loadTemplate(); });
    onSignal(chinaMap.refresh, &QPushButton::clicked, page, [page] { page->refresh(); });
    onSignal(chinaMap.browser, &LazyWebView::loadFinished, page, [page] { page->viewLoaded(); });
    onSignal(chinaMap.browser, &LazyWebView::loadTimedOut, page, [page] { page->viewTimedOut(); });
}

} // namespace velmora
