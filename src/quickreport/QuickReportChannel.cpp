#include "quickreport/QuickReportChannel.h"

#include "alerts/PopupNote.h"
#include "alerts/SoundPairs.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "feeds/CencAddresses.h"
#include "quickreport/CeicSite.h"

#include <QFile>
#include <QSaveFile>

namespace velmora {

namespace {
const RefreshSteps reportSteps{"[3]", "正在加载数据...", ceicBusyText, false, true};

QString ceicAddress(const char* pathAndQuery) {
    return serviceUrl(Service::Ceic, QString::fromLatin1(pathAndQuery));
}
} // namespace

QuickReportChannel::QuickReportChannel(QObject* parent) : MonitoredChannel(reportSteps, "Timer_Info_Refresh", parent) {
    setObjectName(QStringLiteral("QuickReportChannel"));
}

void QuickReportChannel::startRefresh(RunHandle run) {
    if (contentSource(SourcedTab::Ceic) == ContentSource::Feed)
        refreshFromFeed(run);
    else
        refreshFromService(run);
}

// The feed's request stands for the probe; the page is built from the catalogue and then takes the same
// steps as a reduced download: the file, its signature, the alarm.
void QuickReportChannel::refreshFromFeed(const RunHandle& run) {
    openRefresh(run, feedAddress ? feedAddress() : cencCatalogueUrl(Clock::now()), [this, run] {
        QFile::remove(inTempDir(FileNames::QuickReportPage));
        log(QStringLiteral("[3]特征码:") + timeStamp14(Clock::now()));
        pageMade(run, buildPage ? buildPage() : std::nullopt);
    });
}

void QuickReportChannel::refreshFromService(const RunHandle& run) {
    openRefresh(run, ceicAddress(ceicProbePath), [this, run] {
        QFile::remove(inTempDir(FileNames::QuickReportPage));
        const QString address = ceicAddress("/index.jsp?") + timeStamp14(Clock::now());
        log(QStringLiteral("[3]特征码:") + timeStamp14(Clock::now()));
        logWithClock(QStringLiteral("[3]正在下载数据..."));
        fetchBody(
            address, this,
            step(run,
                 [this, run](const std::optional<QByteArray>& body) {
                     pageFetched(run, strictUtf8(body.value_or(QByteArray())));
                 }),
            ceicPageMaxBytes);
    });
}

void QuickReportChannel::pageFetched(const RunHandle& run, const QString& text) {
    if (!text.contains(QStringLiteral("<head>")))
        return pageMade(run, std::nullopt);
    pageMade(run, reduceQuickReportPage(text, serviceHost(Service::Ceic)));
}

void QuickReportChannel::pageMade(const RunHandle& run, const std::optional<QString>& page) {
    const QString pagePath = inTempDir(FileNames::QuickReportPage);
    std::optional<qint64> written;
    if (page) {
        reduced = *page;
        Q_EMIT pageReduced(*page);
        written = writePage(*page, pagePath); // from the text itself: a memo would turn CR LF into LF
    }
    if (!written) {
        sayBusy();
        logWithClock(QStringLiteral("[3]数据保存失败..."));
        return;
    }
    const auto showPage = step(run, [this, pagePath] {
        Q_EMIT pageReady(QUrl::fromLocalFile(pagePath));
        logWithClock(QStringLiteral("[3]数据保存成功..."));
    });
    if (state.recordPage(*written)) {
        Q_EMIT stateChanged(state);
        alertOnChange(showPage); // the alert runs before the page is shown
    } else {
        showPage();
    }
}

// The page in the GBK code page, without byte-order mark: its size in bytes, nothing when it cannot be
// written (a page that cannot be written is no page).
std::optional<qint64> QuickReportChannel::writePage(const QString& page, const QString& path) {
    createFolderFor(path);
    QSaveFile file(path);
    const QByteArray bytes = toGbk(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return bytes.size();
}

// The signature changed: the alarm, or the baseline when none was taken yet.
void QuickReportChannel::alertOnChange(std::function<void()> then) {
    const bool alarm = state.alarmDue(alarmSoundOn());
    Q_EMIT stateChanged(state);
    if (!alarm)
        return then();
    playSoundPair(SoundPair::QuickReport, this, [this, then = std::move(then)] {
        showPopupNote(QStringLiteral("提示:"), QStringLiteral("中国地震数据发生变化...(仅供参考)"));
        logWithClock(QStringLiteral("[3]中国地震数据发生变化 时间:"));
        then();
    });
}

void QuickReportChannel::viewLoaded() {
    setStatus(QStringLiteral("数据加载成功..."));
}

void QuickReportChannel::viewTimedOut() {
    setStatus(QString::fromUtf8(ceicBusyText));
}

} // namespace velmora
