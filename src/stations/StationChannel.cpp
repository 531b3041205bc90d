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

constexpr const char* usgsDayFeed = "/earthquakes/feed/v1.0/summary/2.5_day.geojson";

// clang-format off
const StationConstants stations[3] = {
    {1, {"[1]", "请稍候正在加载数据...", "地震国际数据服务器繁忙暂时不能访问...", true, true},
     Service::Iris, "/seismon/", "/seismon/views/eveday/imgs/topMap.eveday.gif?", FileNames::Station1Map,
     FileNames::GifMask, ".gif", "gif", SoundPair::Station1,
     "国际地震数据发生变化...(仅供参考)", "国际地震数据发生变化 时间:", "Timer_1_Refresh",
     SourcedTab::Iris, Feed::Usgs, usgsDayFeed,
     "IRIS 网站已不再提供这幅地图；在 hosts.ini 中写 IrisSource=feed，可由地震目录绘制"},
    {2, {"[2]", "请稍候正在加载数据...", "地震国际数据服务器[美国]繁忙暂时不能访问...", false, true},
     Service::Usgs, "/earthquakes/", "/earthquakes/recenteqsww/Maps/world_moll/world_moll.gif?",
     FileNames::Station2Map, FileNames::GifMask, ".gif", "gif", SoundPair::Station2,
     "国际地震[美国台]数据发生变化...(仅供参考)", "国际地震[美国台]数据发生变化 时间:", "Timer_2_Refresh",
     SourcedTab::Usgs, Feed::Usgs, usgsDayFeed, nullptr},
    {3, {"[3]", "请稍候正在加载数据...", "地震国际数据服务器[欧洲]繁忙暂时不能访问...", false, true},
     Service::Emsc, "/imgs/h_world.jpg", "/imgs/h_world.jpg?", FileNames::Station3Map, FileNames::JpgMask, ".jpg",
     "jpg", SoundPair::Station3,
     "国际地震[欧洲台]数据发生变化...(仅供参考)", "国际地震[欧洲台]数据发生变化 时间:", "Timer_3_Refresh",
     SourcedTab::Emsc, Feed::Emsc, "/fdsnws/event/1/query?format=json&limit=200&minmag=2.5&orderby=time", nullptr},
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
    if (contentSource(constants.sourcedTab) == ContentSource::Feed)
        refreshFromFeed(run);
    else
        refreshFromService(run);
}

void StationChannel::refreshFromService(const RunHandle& run) {
    openRefresh(run, stationUrl(constants, constants.probePath), [this, run] {
        QFile::remove(inTempDir(constants.tempFile));
        const QString url = stationUrl(constants, constants.mapPath) + timeStamp14(Clock::now());
        fetchBodyWithStatus(url, this, step(run, [this, run](const std::optional<QByteArray>& body, long status) {
                                const bool picture =
                                    body && !QImage::fromData(*body, constants.imageFormat).isNull();
                                const bool gone = status == 404 || status == 410 || (body && !picture);
                                if (picture || gone)
                                    countNotServed(gone);
                                // A failed download ends the refresh here and says nothing; an empty answer
                                // (204, or 200 without a body) is no map and fails the same way, so it is
                                // never archived.
                                if (body && !body->isEmpty())
                                    mapDownloaded(run, *body);
                            }));
    });
}

// The feed's request stands for the probe (so a feed that cannot be had gives the same busy texts); the
// map is drawn from the catalogue and then goes through the same steps as a downloaded one.
void StationChannel::refreshFromFeed(const RunHandle& run) {
    openRefresh(run, feedUrl(constants.feed, QString::fromLatin1(constants.feedProbePath)), [this, run] {
        QFile::remove(inTempDir(constants.tempFile));
        const std::optional<QByteArray> drawn = drawMap ? drawMap() : std::nullopt;
        if (drawn && !drawn->isEmpty())
            mapDownloaded(run, *drawn);
    });
}

// A service that has dropped the map answers 404 or 410, or a page that is no picture; after three such
// refreshes in a row the tab says so once, until a picture comes again.
void StationChannel::countNotServed(bool notServed) {
    if (!notServed) {
        notServedInARow = 0;
        return;
    }
    if (++notServedInARow != 3 || !constants.notServedText)
        return;
    const QString text = tagged(QString::fromUtf8(constants.notServedText));
    setStatus(text);
    logWithClock(text);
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
    shownMap = map;
    shownChanges = changes;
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
