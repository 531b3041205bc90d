/*
 * Builds the program's folder paths as strings that end in a slash. The program folder and the
 * base folder are each held in a function-local static. The program folder falls back to the
 * executable's folder unless tests set it. The base folder stays empty until setBaseDir is called,
 * and the temporary and archive paths are built from it.
 */
#include "support/Paths.h"

#include <QCoreApplication>

namespace velmora {

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
QString& baseDir() {
    static QString folder;
    return folder;
}
// An empty folder stays empty, so paths built on it begin with their relative part alone.
QString withTrailingSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString programFolder() {
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolderForTests(const QString& folder) {
    programFolderOverride() = withTrailingSlash(folder);
}

QString BaseDir() {
    return baseDir();
}

void setBaseDir(const QString& folder) {
    baseDir() = withTrailingSlash(folder);
}

QString TempDir() {
    return BaseDir() + QString::fromUtf16(FileNames::TempFolder) + u'/';
}

QString StationArchiveDir(int channel, const QDate& day) {
    // The channel number, then the day as eight digits, yyyyMMdd, each followed by a slash.
    return TempDir() + QString::number(channel) + u'/' + ArchiveDayKey(day) + u'/';
}

QString ArchiveDayKey(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// Fourteen digits, with hours on the 24-hour clock.
QString TimeStamp14(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString inBaseDir(const char16_t* relative) {
    return BaseDir() + QString::fromUtf16(relative);
}

QString inTempDir(const char16_t* name) {
    return TempDir() + QString::fromUtf16(name);
}

} // namespace velmora
