#include "replay/ReplayPlayer.h"

#include "base/Delay.h"
#include "base/DayList.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "ui/ChangeRegions.h"
#include "ui/Handlers.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

ReplayPlayer::ReplayPlayer(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("ReplayPlayer"));
}

void ReplayPlayer::chooseStation(int index) {
    stationNumber = std::clamp(index, 0, 2) + 1;
    Q_EMIT stationChosen(stationNumber);
}

QString ReplayPlayer::dayFolder(const QDate& day) const {
    return tempDir() + QString::number(stationNumber) + u'/' + archiveDayKey(day) + u'/';
}

QString ReplayPlayer::extension() const {
    return stationNumber == 3 ? QStringLiteral(".jpg") : QStringLiteral(".gif");
}

bool ReplayPlayer::listDay(const QDate& day) {
    dayEntries.clear();
    const QString folder = dayFolder(day);
    if (!QDir(folder).exists()) {
        Q_EMIT entriesListed(dayEntries);
        MessageBoxes::information(errorBoxWindow(), QStringLiteral("系统没有该日期震况数据."));
        return false;
    }
    dayEntries = archivedMapNames(folder, stationNumber == 3); // in numeric order
    Q_EMIT entriesListed(dayEntries);
    return true;
}

void ReplayPlayer::sortEntries() {
    sortNumerically(dayEntries);
    Q_EMIT entriesListed(dayEntries);
}

void ReplayPlayer::showEntry(int row, const QDate& day) {
    if (row >= 0 && row < dayEntries.size())
        showFrame(row, day);
}

// Shows the map an entry names, with rings around what changed since the entry before it (the first entry
// has none). That earlier map is usually the one decoded last; one that does not decode gives no rings and
// no error, the shown map's own errors are reported.
void ReplayPlayer::showFrame(int row, const QDate& day) {
    const QString folder = dayFolder(day);
    QImage before;
    if (row > 0) {
        try {
            before = decodedMap(folder + dayEntries[row - 1] + extension());
        } catch (const VelmoraError&) {
        }
    }
    const QImage map = decodedMap(folder + dayEntries[row] + extension());
    Q_EMIT mapReady(map, before.isNull() ? QList<QRect>() : changedRegions(before, map).value_or(QList<QRect>()));
}

QImage ReplayPlayer::decodedMap(const QString& path) {
    const QFileInfo file(path);
    if (path == lastDecoded.path && file.size() == lastDecoded.size && file.lastModified() == lastDecoded.modified)
        return lastDecoded.picture;
    QImage picture = decodeArchivedMap(path, stationNumber == 3);
    lastDecoded = {path, file.lastModified(), file.size(), picture};
    return picture;
}

void ReplayPlayer::setPlaying(bool on) {
    playing = on;
    Q_EMIT playingChanged(on);
}

// The day and the number of frames are fixed for the whole replay; the station and the speed are read anew
// at every frame. Any way out, an error included, ends the replay.
void ReplayPlayer::play(const QDate& day) {
    if (playing)
        return;
    stopRequested = false;
    setPlaying(true);
    if (!listDay(day) || dayEntries.isEmpty())
        return setPlaying(false);
    playingDay = day;
    frames = dayEntries.size();
    playFrame(0);
}

void ReplayPlayer::playFrame(int row) {
    bool shown = false;
    runHandler([&] {
        if (row >= dayEntries.size()) // the list was refilled under the running replay
            throw VelmoraError(QStringLiteral("回放列表已改变"));
        showFrame(row, playingDay);
        shown = true;
    });
    if (!shown)
        return setPlaying(false);
    afterDelay(speed * 100, this, [this, row] {
        if (stopRequested || row + 1 >= frames)
            return setPlaying(false);
        playFrame(row + 1);
    });
}

} // namespace velmora
