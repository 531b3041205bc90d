#include "quickreport/ChinaMapPage.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "quickreport/CeicSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {
const RefreshSteps chinaMapSteps{"", "正在加载数据...", ceicBusyText, false, false};
}

ChinaMapPage::ChinaMapPage(QObject* parent) : Channel(chinaMapSteps, parent) {
    setObjectName(QStringLiteral("ChinaMapPage"));
}

void ChinaMapPage::loadTemplate() {
    const QString path = inDataDir(FileNames::ChinaMapTemplate);
    if (!QFile::exists(path))
        return;
    QString text;
    readUtf8Text(path, text);
    pageTemplate = text;
    Q_EMIT templateLoaded(text);
}

void ChinaMapPage::startRefresh(RunHandle run) {
    const QString site = serviceUrl(Service::Ceic);
    openRefresh(run, site + QString::fromLatin1(ceicProbePath), [this, run, site] {
        fetchBody(
            site + QStringLiteral("/index.jsp"), this,
            step(run,
                 [this, run](const std::optional<QByteArray>& body) {
                     const QString text = strictUtf8(body.value_or(QByteArray()));
                     if (!text.contains(QStringLiteral("<head>")))
                         return sayBusy();
                     const QString page = fillChinaMapTemplate(text, pageTemplate, clockText());
                     const QString path = inBaseDir(FileNames::ChinaMapPage);
                     QDir().mkpath(QFileInfo(path).path()); // in the user's data folder nothing else is there
                     try {
                         writeUtf8Text(page, path);
                     } catch (const VelmoraError&) {
                         return sayBusy(); // a page that cannot be written is no page
                     }
                     loading = run; // the refresh goes on until the view has the page
                     Q_EMIT pageReady(QUrl::fromLocalFile(path));
                 }),
            ceicPageMaxBytes);
    });
}

void ChinaMapPage::viewTimedOut() {
    setStatus(QString::fromUtf8(ceicBusyText));
    loading.reset();
}

void ChinaMapPage::viewLoaded() {
    setStatus(QStringLiteral("..."));
    loading.reset();
}

} // namespace velmora
