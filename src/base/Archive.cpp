#include "base/Archive.h"

#include "base/Files.h"
#include "base/Paths.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace velmora {

qint64 nextArchiveNumber(const QString& dayFolder, const QString& mask, const QString& extension) {
    QStringList names;
    listImageFiles(dayFolder, names, mask);
    // Any entry takes a name: a folder, a pipe or a link, dangling or not, is never written through.
    const auto taken = [&](qint64 number) { return entryExists(dayFolder + QString::number(number) + extension); };
    const qint64 counted = names.size() + 1;
    if (!taken(counted))
        return counted;
    qint64 highest = 0;
    for (const QString& name : std::as_const(names)) {
        bool isNumber = false;
        const qint64 number = name.toLongLong(&isNumber); // names past the range are not numbers
        if (isNumber)
            highest = std::max(highest, number);
    }
    // After the last possible number, the first free one after the count.
    qint64 next = highest < std::numeric_limits<qint64>::max() ? highest + 1 : counted + 1;
    while (taken(next)) // e.g. "05.gif" beside "5.gif"
        ++next;
    return next;
}

ArchiveCopy archiveMap(int channel, const QDate& day, const QString& source, const QString& mask,
                       const QString& extension) {
    const QString dayFolder = stationArchiveDir(channel, day);
    QDir().mkpath(dayFolder); // every level; existing folders are the usual case
    ArchiveCopy copy;
    copy.path = dayFolder + QString::number(nextArchiveNumber(dayFolder, mask, extension)) + extension;
    copy.copied = QFile::copy(source, copy.path);
    return copy;
}

} // namespace velmora
