#include "quickreport/ChinaMapPage.h"

#include "alerts/RefreshSteps.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "quickreport/CeicSite.h"
#include "quickreport/QuickReportControls.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"
#include "ui/MonitorWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>

namespace velmora {

namespace {
const RefreshSteps steps{"", "正在加载数据...", ceicBusyText, false, false};
}

ChinaMapPage::ChinaMapPage(ChinaMapControls& controls, MonitorWindow& window, QObject* parent)
    : QObject(parent), controls(controls), window(window) {}

void ChinaMapPage::loadTemplate() {
    const QString path = inDataDir(FileNames::ChinaMapTemplate);
    if (!QFile::exists(path))
        return;
    QString text;
    ReadUtf8Text(path, text);
    pageTemplate = text;
    controls.pageTemplate->setPlainText(text);
}

void ChinaMapPage::refresh() {
    // The button stays disabled until the view reports the new page loaded; every other end enables it.
    controls.refresh->setEnabled(false);
    bool navigated = false;
    const auto enableUnlessNavigated = qScopeGuard([&] {
        if (!navigated)
            controls.refresh->setEnabled(true);
    });
    const QString site = serviceUrl(Service::Ceic);
    if (!beginRefresh(steps, window, site + QString::fromLatin1(ceicProbePath)))
        return;
    QCoreApplication::processEvents();
    const QString text = strictUtf8(FetchBody(site + QStringLiteral("/index.jsp"), ceicPageMaxBytes));
    if (!text.contains(QStringLiteral("<head>"))) {
        reportNoPage();
        return;
    }
    const QString page = FillChinaMapTemplate(text, pageTemplate, window.clockText());
    const QString path = inBaseDir(FileNames::ChinaMapPage);
    QDir().mkpath(QFileInfo(path).path()); // in the user's data folder nothing else is there
    try {
        WriteUtf8Text(page, path);
    } catch (const VelmoraError&) {
        reportNoPage(); // a page that cannot be written is no page
        return;
    }
    controls.browser->navigate(QUrl::fromLocalFile(path));
    navigated = true;
}

void ChinaMapPage::reportNoPage() {
    const QString busy = QString::fromUtf8(ceicBusyText);
    window.setStatusText(busy);
    showBusyBalloon(window, busy);
}

void ChinaMapPage::viewTimedOut() {
    window.setStatusText(QString::fromUtf8(ceicBusyText));
    controls.refresh->setEnabled(true);
}

void ChinaMapPage::viewLoaded() {
    window.setStatusText(QStringLiteral("..."));
    controls.refresh->setEnabled(true);
}

} // namespace velmora
