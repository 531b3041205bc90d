#include "base/Files.h"

#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
const QString notRegular = QStringLiteral("不是普通文件");
}

bool openRegularFile(QFile& file, QString& error) {
    // Checked before opening, so that a device is never opened at all; checked again on the open file,
    // since the entry may have been replaced in between.
    if (!isRegularFile(file.fileName())) {
        error = entryExists(file.fileName()) ? notRegular : qt_error_string(ENOENT);
        return false;
    }
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = notRegular;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return false;
    }
    return true;
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool entryExists(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

void readUtf8Text(const QString& path, QString& text) {
    QFile file(path);
    QString error;
    if (!openRegularFile(file, error))
        throw VelmoraError(QStringLiteral("无法读取文件 %1: %2").arg(path, error));
    const QByteArray bytes = file.readAll();
    text = bytes.size() > 3 ? QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3) : QString();
}

void createFolderFor(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

void writeUtf8Text(const QString& text, const QString& path) {
    QSaveFile file(path);
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VelmoraError(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
}

void listImageFiles(const QString& folder, QStringList& list, const QString& mask) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (QString name : names) {
        name.remove(QStringLiteral(".gif"), Qt::CaseSensitive);
        name.remove(QStringLiteral(".jpg"), Qt::CaseSensitive);
        list.append(name);
    }
}

qint64 fileSizeOf(const QString& path) {
    QFileInfo info(QDir::current().absoluteFilePath(path));
    const QString name = info.fileName();
    if (name.contains(u'*') || name.contains(u'?')) {
        const QStringList matches =
            info.dir().entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (matches.isEmpty())
            return -1;
        info = QFileInfo(info.dir(), matches.first());
    }
    if (!info.exists())
        return -1;
    return info.size();
}

} // namespace velmora
