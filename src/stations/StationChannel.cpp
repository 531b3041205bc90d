#include "stations/StationChannel.h"

#include "alerts/PopupNote.h"
#include "base/Archive.h"
#include "base/Clock.h"
#include "base/Files.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "ui/ChangeRegions.h"
#include "ui/Pictures.h"

#include <QFile>

namespace velmora {

namespace {

// clang-format off
const StationConstants stations[3] = {
    {1, {"[1]", "请稍候正在加载数据...", "地震国际数据服务器繁忙暂时不能访问...", true, true},
     Service::Iris, "/seismon/", "/seismon/views/eveday/imgs/topMap.eveday.gif?", FileNames::Station1Map,
     FileNames::GifMask, ".gif", "gif", SoundPair::Station1,
     "国际地震数据发生变化...(仅供参考)", "国际地震数据发生变化 时间:", "Timer_1_Refresh"},
    {2, {"[2]", "请稍候正在加载数据...", "地震国际数据服务器[美国]繁忙暂时不能访问...", false, true},
     Service::Usgs, "/earthquakes/", "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif?",
     FileNames::Station2Map, FileNames::GifMask, ".gif", "gif", SoundPair::Station2,
     "国际地震[美国台]数据发生变化...(仅供参考)", "国际地震[美国台]数据发生变化 时间:", "Timer_2_Refresh"},
    {3, {"[3]", "请稍候正在加载数据...", "地震国际数据服务器[欧洲]繁忙暂时不能访问...", false, true},
     Service::Emsc, "/imgs/h_world.jpg", "/imgs/h_world.jpg?", FileNames::Station3Map, FileNames::JpgMask, ".jpg",
     "jpg", SoundPair::Station3,
     "国际地震[欧洲台]数据发生变化...(仅供参考)", "国际地震[欧洲台]数据发生变化 时间:", "Timer_3_Refresh"},
};
// clang-format on

QString stationUrl(const StationConstants& c, const char* path) {
    return serviceUrl(c.service, QString::fromLatin1(path));
}

} // namespace

const StationConstants& stationConstants(int number) {
    return stations[number - 1];
}

StationChannel::StationChannel(const StationConstants& constants, QObject* parent)
    : MonitoredChannel(constants.steps, constants.timer, parent), constants(constants) {
    setObjectName(QStringLiteral("StationChannel%1").arg(constants.number));
}

void StationChannel::startRefresh(RunHandle run) {
    archivedThisRefresh = false;
    openRefresh(run, stationUrl(constants, constants.probePath), [this, run] {
        const QString tempFile = inTempDir(constants.tempFile);
        QFile::remove(tempFile);
        const QString url = stationUrl(constants, constants.mapPath) + timeStamp14(Clock::now());
        fetchBody(url, this, step(run, [this, run](const std::optional<QByteArray>& body) {
                      // A failed download ends the refresh here and says nothing; an empty answer (204, or
                      // 200 without a body) is no map and fails the same way, so it is never archived.
                      if (body && !body->isEmpty())
                          mapDownloaded(run, *body);
                  }));
    });
}

void StationChannel::mapDownloaded(const RunHandle& run, const QByteArray& body) {
    const QString tempFile = inTempDir(constants.tempFile);
    createFolderFor(tempFile);
    saveDownload(body, tempFile);
    log(tagged(QStringLiteral("特征码:")) + timeStamp14(Clock::now()));

    current.recordDownload(fileSizeOf(tempFile));
    Q_EMIT stateChanged(current);
    const auto showAndEnd = step(run, [this, tempFile] {
        showMap(tempFile);
        const QString loaded = tagged(QStringLiteral("数据加载成功")) + clockText();
        setStatus(loaded);
        log(loaded);
    });
    if (current.needsArchive(isMonitoring())) {
        verify(showAndEnd); // archives before the map is decoded
    } else {
        logWithClock(tagged(QStringLiteral("快照数据不需要保存...")));
        showAndEnd();
    }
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
    Q_EMIT mapReady(map, changes);
}

void StationChannel::verify(std::function<void()> then) {
    const QString extension = QString::fromLatin1(constants.extension);
    archivedThisRefresh = true;
    const ArchiveCopy copy = archiveMap(constants.number, Clock::today(), inTempDir(constants.tempFile),
                                        QString::fromUtf16(constants.mask), extension);
    // A copy that failed is said; its signature "-1" makes the next monitored refresh try again.
    current.recordArchive(copy.copied ? fileSizeOf(copy.path) : -1);
    Q_EMIT stateChanged(current);
    logWithClock(tagged(QString::fromUtf8(copy.copied ? "快照数据保存成功..." : "快照数据保存失败...")));

    const bool alarm = current.alarmDue(alarmSoundOn());
    Q_EMIT stateChanged(current);
    if (!alarm) {
        if (then)
            then();
        return;
    }
    playSoundPair(constants.soundPair, this, [this, then = std::move(then)] {
        showPopupNote(QStringLiteral("提示:"), QString::fromUtf8(constants.popupText));
        logWithClock(tagged(QString::fromUtf8(constants.changeLine)));
        if (then)
            then();
    });
}

} // namespace velmora
