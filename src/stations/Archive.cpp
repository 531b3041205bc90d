#include "stations/Archive.h"

#include "support/Files.h"
#include "support/Paths.h"

#include <QDir>
#include <QFile>

namespace velmora {

int nextArchiveNumber(const QString& dayFolder, const QString& mask, const QString& extension) {
    QStringList names;
    ListImageFiles(dayFolder, names, mask);
    const int counted = static_cast<int>(names.size()) + 1;
    if (!QFile::exists(dayFolder + QString::number(counted) + extension))
        return counted;
    int highest = 0;
    for (const QString& name : std::as_const(names)) {
        bool isNumber = false;
        const int number = name.toInt(&isNumber);
        if (isNumber && number > highest)
            highest = number;
    }
    int next = highest + 1;
    while (QFile::exists(dayFolder + QString::number(next) + extension)) // e.g. "05.gif" beside "5.gif"
        ++next;
    return next;
}

ArchiveCopy archiveMap(int channel, const QDate& day, const QString& source, const QString& mask,
                       const QString& extension) {
    const QString dayFolder = StationArchiveDir(channel, day);
    QDir().mkpath(dayFolder); // every level; existing folders are the usual case
    ArchiveCopy copy;
    copy.path = dayFolder + QString::number(nextArchiveNumber(dayFolder, mask, extension)) + extension;
    copy.copied = QFile::copy(source, copy.path);
    return copy;
}

} // namespace velmora
