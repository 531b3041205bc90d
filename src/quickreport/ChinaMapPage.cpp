#include "quickreport/ChinaMapPage.h"

#include "alerts/TrayBalloon.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "quickreport/QuickReportControls.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"
#include "ui/MonitorWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace velmora {

namespace {
const QString busyText = QStringLiteral("国内数据服务器繁忙暂时不能访问...");
}

ChinaMapPage::ChinaMapPage(ChinaMapControls& controls, MonitorWindow& window, QObject* parent)
    : QObject(parent), controls(controls), window(window) {}

void ChinaMapPage::loadTemplate() {
    const QString path = inBaseDir(FileNames::ChinaMapTemplate);
    if (!QFile::exists(path))
        return;
    QString text;
    ReadUtf8Text(path, text);
    pageTemplate = text;
    controls.pageTemplate->setPlainText(text);
}

void ChinaMapPage::refresh() {
    // The button stays disabled until the view reports the new page loaded; every early end enables it.
    controls.refresh->setEnabled(false);
    window.setStatusText(QStringLiteral("正在加载数据..."));
    QCoreApplication::processEvents();
    if (!NetConnected()) {
        controls.refresh->setEnabled(true);
        MessageBoxes::information(window.boxParent(), QStringLiteral("网络未连接!"));
        return;
    }
    const QString site = serviceUrl(Service::Ceic);
    if (!UrlReachable(site + QStringLiteral("/m/list.jsp"))) {
        window.setStatusText(busyText);
        ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), busyText, 1, 10);
        controls.refresh->setEnabled(true);
        return;
    }
    QCoreApplication::processEvents();
    const QString text = strictUtf8(FetchBody(site + QStringLiteral("/index.jsp"), ceicPageMaxBytes));
    if (!text.contains(QStringLiteral("<head>"))) {
        reportNoPage();
        return;
    }
    const QString page = FillChinaMapTemplate(text, pageTemplate, window.clockText());
    const QString path = inBaseDir(FileNames::ChinaMapPage);
    try {
        WriteUtf8Text(page, path);
    } catch (const VelmoraError&) {
        reportNoPage(); // a page that cannot be written is no page
        return;
    }
    controls.browser->navigate(QUrl::fromLocalFile(path));
}

void ChinaMapPage::reportNoPage() {
    window.setStatusText(busyText);
    ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), busyText, 1, 10);
    controls.refresh->setEnabled(true);
}

void ChinaMapPage::viewTimedOut() {
    window.setStatusText(busyText);
    controls.refresh->setEnabled(true);
}

void ChinaMapPage::viewLoaded() {
    window.setStatusText(QStringLiteral("..."));
    controls.refresh->setEnabled(true);
}

} // namespace velmora
