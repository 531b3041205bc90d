/*
 * Builds a local China map page and passes its file address to the view. With the feed as source,
 * a refresh takes the markers from the reports callback and plants chinaMapScript's showMap into
 * the template. Otherwise it fetches the centre's index page and fills the template from it. Both
 * paths end in showPage, which writes the file, keeps the run in loading and emits pageReady;
 * viewLoaded or viewTimedOut set the status and clear loading.
 */
#include "quickreport/ChinaMapPage.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "feeds/CencAddresses.h"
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
    // The template is marked read before the file is looked at, so a missing template is searched
    // for once and not on every templateText call. With no file, the text held so far stays and no
    // signal goes out.
    templateRead = true;
    const QString path = inDataDir(FileNames::ChinaMapTemplate);
    if (!QFile::exists(path))
        return;
    QString text;
    readUtf8Text(path, text);
    pageTemplate = text;
    Q_EMIT templateLoaded(text);
}

const QString& ChinaMapPage::templateText() {
    if (!templateRead)
        loadTemplate();
    return pageTemplate;
}

// Example: a report at longitude 103.5, latitude 30.25 and magnitude 4.26 adds
// addQuake(103.500,30.250,4.3,'<place> 4.3级 <local time>'). An empty list gives a showMap whose
// body is empty.
QString chinaMapScript(const QList<QuakeEvent>& reports) {
    QString calls;
    for (const QuakeEvent& report : reports) {
        // A place name is the agency's text: nothing in it may end the script's string.
        QString text = QStringLiteral("%1 %2级 %3")
                           .arg(report.place)
                           .arg(report.magnitude, 0, 'f', 1)
                           .arg(report.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
        // Backslashes are doubled first, so the ones added before quotes are not doubled again.
        // Writing '<' as \x3c keeps a closing script tag inside the text from ending the script.
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'")).replace(u'<', QStringLiteral("\\x3c"));
        // A raw line break inside a single-quoted script string would break the string, so line
        // breaks are dropped.
        text.remove(u'\n').remove(u'\r');
        calls += QStringLiteral("addQuake(%1,%2,%3,'%4');\n")
                     .arg(report.longitude, 0, 'f', 3)
                     .arg(report.latitude, 0, 'f', 3)
                     .arg(report.magnitude, 0, 'f', 1)
                     .arg(text);
    }
    return QStringLiteral("function showMap(){\n") + calls + QStringLiteral("}\n");
}

void ChinaMapPage::reportsReady() {
    // Only a refresh that earlier found no reports runs again; otherwise nothing happens.
    if (refreshWaiting)
        refresh();
}

void ChinaMapPage::startRefresh(RunHandle run) {
    if (contentSource(SourcedTab::Ceic) == ContentSource::Feed) {
        // The feed's request stands for the probe; the markers come from the catalogue.
        openRefresh(run, feedAddress ? feedAddress() : cencCatalogueUrl(Clock::now()), [this, run] {
            const std::optional<QList<QuakeEvent>> list = reports ? reports() : std::nullopt;
            // This is cleared as soon as a list comes, so a later reportsReady does not start a
            // second refresh.
            refreshWaiting = !list;
            if (!list) // the feeds' first answers are still on their way: the page comes with them
                return setStatus(QStringLiteral("正在加载数据..."));
            showPage(run, plantChinaMapScript(chinaMapScript(*list), templateText(), clockText()));
        });
        return;
    }
    const QString site = serviceUrl(Service::Ceic);
    // The probe path is opened first; the index page is fetched only inside its callback, and at
    // most ceicPageMaxBytes are read.
    openRefresh(run, site + QString::fromLatin1(ceicProbePath), [this, run, site] {
        fetchBody(
            site + QStringLiteral("/index.jsp"), this,
            step(run,
                 [this, run](const std::optional<QByteArray>& body) {
                     // A failed fetch gives an empty body, which has no <head> and so ends in the
                     // busy message.
                     const QString text = strictUtf8(body.value_or(QByteArray()));
                     if (!text.contains(QStringLiteral("<head>")))
                         return sayBusy();
                     showPage(run, fillChinaMapTemplate(text, templateText(), clockText()));
                 }),
            ceicPageMaxBytes);
    });
}

void ChinaMapPage::showPage(const RunHandle& run, const QString& page) {
    const QString path = inBaseDir(FileNames::ChinaMapPage);
    QDir().mkpath(QFileInfo(path).path()); // in the user's data folder nothing else is there
    try {
        writeUtf8Text(page, path);
    } catch (const VelmoraError&) {
        return sayBusy(); // a page that cannot be written is no page
    }
    loading = run; // the refresh goes on until the view has the page
    Q_EMIT pageReady(QUrl::fromLocalFile(path));
}

void ChinaMapPage::viewTimedOut() {
    // Both outcomes of the view clear loading; only the status text differs.
    setStatus(QString::fromUtf8(ceicBusyText));
    loading.reset();
}

void ChinaMapPage::viewLoaded() {
    setStatus(QStringLiteral("..."));
    loading.reset();
}

} // namespace velmora
