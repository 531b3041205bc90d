#include "quickreport/QuickReportChannel.h"

#include "alerts/PopupNote.h"
#include "alerts/RefreshSteps.h"
#include "alerts/SoundPairs.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
#include "quickreport/CeicSite.h"
#include "quickreport/QuickReportControls.h"
#include "ui/LazyWebView.h"
#include "ui/MonitorSchedule.h"
#include "ui/MonitorWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>

namespace velmora {

namespace {
const RefreshSteps steps{"[3]", "正在加载数据...", ceicBusyText, false, true};

QString ceicAddress(const char* pathAndQuery) {
    return serviceUrl(Service::Ceic, QString::fromLatin1(pathAndQuery));
}
} // namespace

QuickReportChannel::QuickReportChannel(QuickReportControls& controls, MonitorWindow& window, QObject* parent)
    : QObject(parent), controls(controls), window(window) {}

ErrorTarget QuickReportChannel::errors() const {
    return {QStringLiteral("quick reports"), QStringLiteral("[3]"), &window};
}

void QuickReportChannel::refresh() {
    const RefreshRun run(refreshing, controls.refresh);
    if (run.skipped())
        return;
    if (!beginRefresh(steps, window, ceicAddress(ceicProbePath), &controls))
        return;
    const QString pagePath = inTempDir(FileNames::QuickReportPage);
    QFile::remove(pagePath);
    const QString address = ceicAddress("/index.jsp?") + TimeStamp14(Clock::now());
    window.appendLog(QStringLiteral("[3]特征码:") + TimeStamp14(Clock::now()));
    window.logWithClock(QStringLiteral("[3]正在下载数据..."));
    QCoreApplication::processEvents();

    const QString text = strictUtf8(FetchBody(address, ceicPageMaxBytes));
    std::optional<qint64> written;
    if (text.contains(QStringLiteral("<head>"))) {
        const QString page = ReduceQuickReportPage(text, serviceHost(Service::Ceic));
        controls.tempHtml->setPlainText(page);
        written = writePage(page, pagePath); // from the text itself: the memo would turn CR LF into LF
    }
    if (!written) {
        reportNoPage();
        return;
    }
    if (state.recordPage(*written)) {
        controls.mapSize->setText(state.signature);
        sizeChanged(); // the alert runs before the page is shown
    }
    controls.browser->navigate(QUrl::fromLocalFile(pagePath));
    window.logWithClock(QStringLiteral("[3]数据保存成功..."));
}

// The page in the GBK code page, without byte-order mark: its size in bytes, nothing when it cannot be
// written (a page that cannot be written is no page).
std::optional<qint64> QuickReportChannel::writePage(const QString& page, const QString& path) {
    CreateFolderFor(path);
    QSaveFile file(path);
    const QByteArray bytes = toGbk(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return bytes.size();
}

void QuickReportChannel::reportNoPage() {
    const QString busy = QString::fromUtf8(ceicBusyText);
    window.setStatusText(busy);
    showBusyBalloon(window, busy);
    window.logWithClock(QStringLiteral("[3]数据保存失败..."));
}

void QuickReportChannel::monitorChanged() {
    monitorSwitchChanged(
        controls, [this] { refresh(); }, errors());
}

void QuickReportChannel::timerTick() {
    refresh();
}

// The signature changed: the alarm, or the baseline when none was taken yet.
void QuickReportChannel::sizeChanged() {
    const bool alarm = state.alarmDue(controls.playSound->isChecked());
    controls.flag->setChecked(state.armed);
    if (!alarm)
        return;
    playSoundPair(SoundPair::QuickReport);
    ShowPopupNote(QStringLiteral("提示:"), QStringLiteral("中国地震数据发生变化...(仅供参考)"));
    window.logWithClock(QStringLiteral("[3]中国地震数据发生变化 时间:"));
}

void QuickReportChannel::viewLoaded() {
    window.setStatusText(QStringLiteral("数据加载成功..."));
}

void QuickReportChannel::viewTimedOut() {
    window.setStatusText(QString::fromUtf8(ceicBusyText));
}

} // namespace velmora
