#include "quickreport/QuickReportChannel.h"

#include "alerts/PopupNote.h"
#include "alerts/TrayBalloon.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/PageReduction.h"
#include "base/Paths.h"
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
const QString busyText = QStringLiteral("国内数据服务器繁忙暂时不能访问...");

QString ceicAddress(const char* pathAndQuery) {
    return serviceUrl(Service::Ceic, QString::fromLatin1(pathAndQuery));
}
} // namespace

QuickReportChannel::QuickReportChannel(QuickReportControls& controls, QPushButton* alarmSound, MonitorWindow& window,
                                       QObject* parent)
    : QObject(parent), controls(controls), alarmSound(alarmSound), window(window) {}

ErrorTarget QuickReportChannel::errors() const {
    return {QStringLiteral("quick reports"), QStringLiteral("[3]"), &window};
}

void QuickReportChannel::refresh() {
    const RefreshRun run(refreshing, controls.refresh);
    if (run.skipped())
        return;
    const QString loading = QStringLiteral("[3]正在加载数据...");
    window.setStatusText(loading);
    window.appendLog(QString(38, u'-'));
    window.logWithClock(loading);
    QCoreApplication::processEvents();

    if (!NetConnected()) {
        MessageBoxes::information(window.boxParent(), QStringLiteral("[3]网络未连接!"));
        return;
    }
    if (!UrlReachable(ceicAddress("/m/list.jsp"))) {
        controls.refresh->setEnabled(true);
        stopMonitoring(controls);
        window.setStatusText(busyText);
        ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), busyText, 1, 10);
        window.logWithClock(QStringLiteral("[3]") + busyText);
        return;
    }
    const QString pagePath = inTempDir(FileNames::QuickReportPage);
    QFile::remove(pagePath);
    const QString address = ceicAddress("/index.jsp?") + TimeStamp14(Clock::now());
    window.appendLog(QStringLiteral("[3]特征码:") + TimeStamp14(Clock::now()));
    window.logWithClock(QStringLiteral("[3]正在下载数据..."));
    QCoreApplication::processEvents();

    const QString text = strictUtf8(FetchBody(address, ceicPageMaxBytes));
    if (text.contains(QStringLiteral("<head>"))) {
        const QString page = ReduceQuickReportPage(text, serviceHost(Service::Ceic));
        controls.tempHtml->setPlainText(page);
        writePage(page, pagePath); // from the text itself: the memo would turn CR LF into LF
    }
    if (!QFile::exists(pagePath)) {
        reportNoPage();
        return;
    }
    // A changed size runs the alert here, before the page is shown.
    controls.mapSize->setText(QString::number(FileSizeOf(pagePath)));
    controls.browser->navigate(QUrl::fromLocalFile(pagePath));
    window.logWithClock(QStringLiteral("[3]数据保存成功..."));
}

// The page in the GBK code page, without byte-order mark; a page that cannot be written is no page.
bool QuickReportChannel::writePage(const QString& page, const QString& path) {
    CreateFolderFor(path);
    QSaveFile file(path);
    const QByteArray bytes = toGbk(page);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void QuickReportChannel::reportNoPage() {
    window.setStatusText(busyText);
    ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), busyText, 1, 10);
    window.logWithClock(QStringLiteral("[3]数据保存失败..."));
}

void QuickReportChannel::monitorChanged() {
    monitorSwitchChanged(
        controls, [this] { refresh(); }, errors());
}

void QuickReportChannel::timerTick() {
    refresh();
}

void QuickReportChannel::sizeChanged() {
    if (controls.mapSize->text().isEmpty() || !controls.playSound->isChecked())
        return;
    if (!controls.flag->isChecked()) {
        controls.flag->setChecked(true); // the first size seen is the baseline
        return;
    }
    alarmSound->click();
    ShowPopupNote(QStringLiteral("提示:"), QStringLiteral("中国地震数据发生变化...(仅供参考)"));
    window.logWithClock(QStringLiteral("[3]中国地震数据发生变化 时间:"));
}

void QuickReportChannel::viewLoaded() {
    window.setStatusText(QStringLiteral("数据加载成功..."));
}

void QuickReportChannel::viewTimedOut() {
    window.setStatusText(busyText);
}

} // namespace velmora
