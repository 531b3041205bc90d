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
QString& baseDirStorage() {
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
    // QFileInfo asks access(2): what this user may do, not what the mode bits say. An installed program
    // (its data in <prefix>/share/velmora) never writes beside itself, not even run by root into /usr/bin.
    if (dataFolder() == program && writableOverride().value_or(QFileInfo(program).isWritable()))
        return program;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return userData.isEmpty() ? program : withTrailingSlash(userData);
}

QString dataFolder() {
    const QString program = programFolder();
    const QString installed = withTrailingSlash(QDir::cleanPath(program + QStringLiteral(VELMORA_DATA_FROM_PROGRAM)));
    return QFileInfo(installed).isDir() ? installed : program;
}

QString prepareWorkingFolder() {
    const QString folder = workingFolder();
    QDir().mkpath(folder);
    if (folder != programFolder())
        removeFormerDataLinks(folder);
    return folder;
}

void removeFormerDataLinks(const QString& folder) {
    const QString base = withTrailingSlash(folder);
    for (const char16_t* data : {u"Plugins", u"Sound"}) {
        const QString top = base + QString::fromUtf16(data);
        if (QFileInfo(top).isSymLink()) {
            QFile::remove(top);
            continue;
        }
        QStringList folders{top};
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            if (entry.isSymLink())
                QFile::remove(entry.filePath()); // the user's own files are regular ones and stay
            else if (entry.isDir())
                folders << entry.filePath();
        }
        // Deepest first; rmdir leaves a folder that still holds something (the China map page).
        for (auto f = folders.crbegin(); f != folders.crend(); ++f)
            QDir().rmdir(*f);
    }
}

QStringList hostSettingsFolders() {
    const QString program = programFolder();
    const QString working = workingFolder();
    return working == program ? QStringList{program} : QStringList{program, working};
}

QString baseDir() {
    return baseDirStorage();
}

void setBaseDir(const QString& folder) {
    baseDirStorage() = withTrailingSlash(folder);
}

QString tempDir() {
    return baseDir() + QString::fromUtf16(FileNames::TempFolder) + u'/';
}

QString stationArchiveDir(int channel, const QDate& day) {
    return tempDir() + QString::number(channel) + u'/' + archiveDayKey(day) + u'/';
}

QString archiveDayKey(const QDate& day) {
    return day.toString(QStringLiteral("yyyyMMdd"));
}

QString timeStamp14(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString inBaseDir(const char16_t* relative) {
    return baseDir() + QString::fromUtf16(relative);
}

QString inDataDir(const char16_t* relative) {
    return dataFolder() + QString::fromUtf16(relative);
}

QString inTempDir(const char16_t* name) {
    return tempDir() + QString::fromUtf16(name);
}

} // namespace velmora
