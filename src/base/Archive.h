#pragma once

#include <QDate>
#include <QString>

namespace velmora {

// The number the next archive copy takes in a day folder: the count of the files matching the mask, plus
// one; when an entry of that name exists already (a gap left by a removed map, a folder, a link), one past
// the highest number, so that no archived map is ever overwritten. Numbers are 64-bit.
qint64 nextArchiveNumber(const QString& dayFolder, const QString& mask, const QString& extension);

struct ArchiveCopy {
    QString path; // the archive file
    bool copied = false;
};

// Creates the folder chain of the channel's day folder and copies (never moves) the source into it under
// the next number.
ArchiveCopy archiveMap(int channel, const QDate& day, const QString& source, const QString& mask,
                       const QString& extension);

} // namespace velmora
