#include "stations/StationChannel.h"

#include "alerts/PopupNote.h"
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
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace velmora {

namespace {

// clang-format off
const StationConstants stations[3] = {
    {1, {"[1]", "请稍候正在加载数据...", "地震国际数据服务器繁忙暂时不能访问...", true, true},
     Service::Iris, "/seismon/", "/seismon/views/eveday/imgs/topMap.eveday.gif?", FileNames::Station1Map,
     FileNames::GifMask, ".gif", "gif", SoundPair::Station1,
     "国际地震数据发生变化...(仅供参考)", "国际地震数据发生变化 时间:"},
    {2, {"[2]", "请稍候正在加载数据...", "地震国际数据服务器[美国]繁忙暂时不能访问...", false, true},
     Service::Usgs, "/earthquakes/", "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif?",
     FileNames::Station2Map, FileNames::GifMask, ".gif", "gif", SoundPair::Station2,
     "国际地震[美国台]数据发生变化...(仅供参考)", "国际地震[美国台]数据发生变化 时间:"},
    {3, {"[3]", "请稍候正在加载数据...", "地震国际数据服务器[欧洲]繁忙暂时不能访问...", false, true},
     Service::Emsc, "/imgs/h_world.jpg", "/imgs/h_world.jpg?", FileNames::Station3Map, FileNames::JpgMask, ".jpg",
     "jpg", SoundPair::Station3,
     "国际地震[欧洲台]数据发生变化...(仅供参考)", "国际地震[欧洲台]数据发生变化 时间:"},
};
// clang-format on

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
    return QString::fromUtf8(constants.steps.tag) + QString::fromUtf8(text);
}

ErrorTarget StationChannel::errors() const {
    return {QStringLiteral("station %1").arg(constants.number), QString::fromUtf8(constants.steps.tag), &window};
}

void StationChannel::refresh() {
    const RefreshRun run(refreshing, controls.refresh);
    if (run.skipped())
        return;
    archivedThisRefresh = false;
    if (!beginRefresh(constants.steps, window, stationUrl(constants, constants.probePath), &controls))
        return;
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
    state.recordDownload(FileSizeOf(tempFile));
    controls.mapSize1->setText(state.current);
    if (state.needsArchive(controls.monitor->isChecked()))
        verify(); // archives before the map is decoded
    else
        window.logWithClock(tagged("快照数据不需要保存..."));
    showMap(tempFile);
    setOverlaysVisible(true);
    const QString loaded = tagged("数据加载成功") + window.clockText();
    window.setStatusText(loaded);
    window.appendLog(loaded);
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
    // A copy that failed is said; its signature "-1" makes the next monitored refresh try again.
    state.recordArchive(copy.copied ? FileSizeOf(copy.path) : -1);
    controls.mapSize2->setText(state.archived);
    window.logWithClock(tagged(copy.copied ? "快照数据保存成功..." : "快照数据保存失败..."));

    const bool alarm = state.alarmDue(controls.playSound->isChecked());
    controls.flag->setChecked(state.armed);
    if (!alarm)
        return;
    playSoundPair(constants.soundPair);
    ShowPopupNote(QStringLiteral("提示:"), QString::fromUtf8(constants.popupText));
    window.logWithClock(tagged(constants.changeLine));
}

void StationChannel::monitorChanged() {
    monitorSwitchChanged(
        controls, [this] { refresh(); }, errors());
}

void StationChannel::timerTick() {
    refresh();
}

} // namespace velmora
