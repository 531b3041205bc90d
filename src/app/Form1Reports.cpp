// The quick reports and the China map page: their buttons, switch, timer, alert and the views' loads.
#include "app/Form1.h"
#include "app/Handlers.h"
#include "app/LazyWebView.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace velmora {

void Form1::wireReportHandlers() {
    auto* reports = new QuickReportChannel(info, sounds.quickReport, *this, this);
    quickReports = reports;
    const ErrorTarget errors = reports->errors();
    // Button_Info_RefreshClick, CheckBox_Info_MonitorClick, Timer_Info_RefreshTimer, Edit_Info_MapSizeChange
    // and WebBrowser_InfoDownloadComplete.
    onSignal(
        info.refresh, &QPushButton::clicked, reports, [reports] { reports->refresh(); }, errors);
    onSignal(
        info.monitor, &QCheckBox::toggled, reports, [reports] { reports->monitorChanged(); }, errors);
    onSignal(
        info.timer, &QTimer::timeout, reports, [reports] { reports->timerTick(); }, errors);
    onSignal(
        info.mapSize, &QLineEdit::textChanged, reports, [reports] { reports->sizeChanged(); }, errors);
    onSignal(
        info.browser, &LazyWebView::loadFinished, reports, [reports] { reports->viewLoaded(); }, errors);
    onSignal(
        info.browser, &LazyWebView::loadTimedOut, reports, [reports] { reports->viewTimedOut(); }, errors);

    auto* page = new ChinaMapPage(chinaMap, *this, this);
    chinaMapPage = page;
    // Button_LoadMbClick, Button_CEM_RefreshClick and WebBrowser2DownloadComplete.
    onSignal(chinaMap.loadTemplate, &QPushButton::clicked, page, [page] { page->loadTemplate(); });
    onSignal(chinaMap.refresh, &QPushButton::clicked, page, [page] { page->refresh(); });
    onSignal(chinaMap.browser, &LazyWebView::loadFinished, page, [page] { page->viewLoaded(); });
    onSignal(chinaMap.browser, &LazyWebView::loadTimedOut, page, [page] { page->viewTimedOut(); });
}

} // namespace velmora
