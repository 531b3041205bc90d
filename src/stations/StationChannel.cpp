#include "stations/StationChannel.h"

#include "alerts/PopupNote.h"
#include "alerts/TrayBalloon.h"
#include "base/Archive.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "stations/StationControls.h"
#include "ui/ChangeRegions.h"
#include "ui/Handlers.h"
#include "ui/MonitorSchedule.h"
#include "ui/MonitorWindow.h"
#include "ui/PictureView.h"
#include "ui/Pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace velmora {

namespace {

// clang-format off
const StationConstants stations[3] = {
    {1, Service::Iris, "/seismon/", "/seismon/views/eveday/imgs/topMap.eveday.gif?", FileNames::Station1Map,
     FileNames::GifMask, ".gif", "gif", "地震国际数据服务器繁忙暂时不能访问...", true, SoundPair::Station1,
     "国际地震数据发生变化...(仅供参考)", "国际地震数据发生变化 时间:"},
    {2, Service::Usgs, "/earthquakes/", "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif?",
     FileNames::Station2Map, FileNames::GifMask, ".gif", "gif", "地震国际数据服务器[美国]繁忙暂时不能访问...", false,
     SoundPair::Station2, "国际地震[美国台]数据发生变化...(仅供参考)", "国际地震[美国台]数据发生变化 时间:"},
    {3, Service::Emsc, "/imgs/h_world.jpg", "/imgs/h_world.jpg?", FileNames::Station3Map, FileNames::JpgMask, ".jpg",
     "jpg", "地震国际数据服务器[欧洲]繁忙暂时不能访问...", false, SoundPair::Station3,
     "国际地震[欧洲台]数据发生变化...(仅供参考)", "国际地震[欧洲台]数据发生变化 时间:"},
};
// clang-format on

const QString separator = QString(38, u'-');

QString stationUrl(const StationConstants& c, const char* path) {
    return serviceUrl(c.service, QString::fromLatin1(path));
}

} // namespace

const StationConstants& stationConstants(int number) {
    return stations[number - 1];
}

StationChannel::StationChannel(const StationConstants& constants, StationControls& controls, MonitorWindow& window,
                               QObject* parent)
    : QObject(parent), constants(constants), controls(controls), window(window) {}

QString StationChannel::tagged(const char* text) const {
    return QStringLiteral("[%1]").arg(constants.number) + QString::fromUtf8(text);
}

ErrorTarget StationChannel::errors() const {
    return {QStringLiteral("station %1").arg(constants.number), QStringLiteral("[%1]").arg(constants.number), &window};
}

void StationChannel::refresh() {
    const RefreshRun run(refreshing, controls.refresh);
    if (run.skipped())
        return;
    archivedThisRefresh = false;

    const QString loading = tagged("请稍候正在加载数据...");
    window.setStatusText(constants.clockOnStartStatus ? loading + window.clockText() : loading);
    window.appendLog(separator);
    window.logWithClock(loading);
    QCoreApplication::processEvents();

    if (!NetConnected()) {
        MessageBoxes::information(window.boxParent(), tagged("网络未连接!"));
        return;
    }
    if (!stationReachable()) {
        stopMonitoringForBusyStation();
        return;
    }
    QCoreApplication::processEvents();

    const QString tempFile = inTempDir(constants.tempFile);
    QFile::remove(tempFile);
    const QString url = stationUrl(constants, constants.mapPath) + TimeStamp14(Clock::now());
    CreateFolderFor(tempFile);
    if (!DownloadFile(url, tempFile))
        return;
    window.appendLog(tagged("特征码:") + TimeStamp14(Clock::now()));

    if (!QFile::exists(tempFile)) {
        setOverlaysVisible(false);
        const QString failed = tagged("数据加载失败") + window.clockText();
        window.setStatusText(failed);
        window.appendLog(failed);
        return;
    }
    controls.mapSize1->setText(QString::number(FileSizeOf(tempFile)));
    if (controls.monitor->isChecked() && controls.mapSize1->text() != controls.mapSize2->text())
        controls.check->click(); // the verification archives before the map is decoded
    else
        window.logWithClock(tagged("快照数据不需要保存..."));
    showMap(tempFile);
    setOverlaysVisible(true);
    const QString loaded = tagged("数据加载成功") + window.clockText();
    window.setStatusText(loaded);
    window.appendLog(loaded);
}

bool StationChannel::stationReachable() {
    return UrlReachable(stationUrl(constants, constants.probePath));
}

void StationChannel::stopMonitoringForBusyStation() {
    controls.refresh->setEnabled(true);
    stopMonitoring(controls);
    const QString busy = QString::fromUtf8(constants.busyText);
    window.setStatusText(constants.clockOnStartStatus ? busy + window.clockText() : busy);
    ShowTrayBalloon(window.trayIcon(), QStringLiteral("提示"), busy, 1, 10);
    window.logWithClock(tagged(constants.busyText));
}

// A map archived as a change is shown with rings around what changed since the map archived before it;
// every other map replaces the rings with none.
void StationChannel::showMap(const QString& path) {
    const QImage map = decodePicture(path, constants.imageFormat);
    QList<QRect> changes;
    if (archivedThisRefresh) {
        if (!lastArchivedMap.isNull())
            changes = changedRegions(lastArchivedMap, map).value_or(QList<QRect>());
        lastArchivedMap = map;
    }
    controls.map->setPicture(map, changes);
}

void StationChannel::setOverlaysVisible(bool visible) {
    for (QWidget* overlay : std::as_const(controls.overlays))
        overlay->setVisible(visible);
}

void StationChannel::verify() {
    const QString extension = QString::fromLatin1(constants.extension);
    archivedThisRefresh = true;
    const ArchiveCopy copy = archiveMap(constants.number, Clock::today(), inTempDir(constants.tempFile),
                                        QString::fromUtf16(constants.mask), extension);
    controls.mapSize2->setText(QString::number(FileSizeOf(copy.path)));
    // A copy that failed is said; the signature "-1" makes the next monitored refresh try again.
    window.logWithClock(tagged(copy.copied ? "快照数据保存成功..." : "快照数据保存失败..."));

    if (controls.flag->isChecked() && controls.playSound->isChecked()) {
        playSoundPair(constants.soundPair);
        ShowPopupNote(QStringLiteral("提示:"), QString::fromUtf8(constants.popupText));
        window.logWithClock(tagged(constants.changeLine));
        return;
    }
    controls.flag->setChecked(true); // the first archive only records the baseline
}

void StationChannel::monitorChanged() {
    monitorSwitchChanged(
        controls, [this] { refresh(); }, errors());
}

void StationChannel::timerTick() {
    refresh();
}

} // namespace velmora
