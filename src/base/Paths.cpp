#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
std::optional<bool>& writableOverride() {
    static std::optional<bool> writable;
    return writable;
}
QString& baseDir() {
    static QString folder;
    return folder;
}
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

void setProgramFolderWritableForTests(std::optional<bool> writable) {
    writableOverride() = writable;
}

QString workingFolder() {
    const QString program = programFolder();
    // QFileInfo asks access(2): what this user may do, not what the mode bits say.
    if (writableOverride().value_or(QFileInfo(program).isWritable()))
        return program;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return userData.isEmpty() ? program : withTrailingSlash(userData);
}

QString prepareWorkingFolder() {
    const QString folder = workingFolder();
    QDir().mkpath(folder);
    if (folder != programFolder())
        linkInstalledData(programFolder(), folder);
    return folder;
}

void linkInstalledData(const QString& fromFolder, const QString& toFolder) {
    const QString from = withTrailingSlash(fromFolder);
    const QString to = withTrailingSlash(toFolder);
    for (const char16_t* data : {u"Plugins", u"Sound"}) {
        QDirIterator it(from + QString::fromUtf16(data), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = source.mid(from.size());
            if (relative == QString::fromUtf16(FileNames::ChinaMapPage))
                continue; // written by the program, never linked
            const QString link = to + relative;
            const QFileInfo existing(link);
            if (!existing.isSymLink() && existing.exists())
                continue; // the user's own file
            if (existing.isSymLink() && existing.symLinkTarget() == source)
                continue;
            QFile::remove(link); // a link to a former installation
            QDir().mkpath(existing.absolutePath());
            QFile::link(source, link);
        }
    }
}

QStringList hostSettingsFolders() {
    const QString program = programFolder();
    const QString working = workingFolder();
    return working == program ? QStringList{program} : QStringList{program, working};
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
    return TempDir() + QString::number(channel) + u'/' + ArchiveDayKey(day) + u'/';
}

QString ArchiveDayKey(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd"));
}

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
