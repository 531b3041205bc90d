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
        error = entryExists(file.fileName()) ? notRegular : fileErrorText(ENOENT);
        return false;
    }
    // Without O_NONBLOCK, opening a named pipe waits for a writer.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = fileErrorText(errno);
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
        error = fileErrorText(file);
        return false;
    }
    return true;
}

QString fileErrorText(int systemError) {
    switch (systemError) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("磁盘只读");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多");
    case EIO:
        return QStringLiteral("读写出错");
    default:
        return QStringLiteral("系统错误 %1").arg(systemError);
    }
}

QString fileErrorText(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("读取出错");
    case QFileDevice::WriteError:
        return QStringLiteral("写入出错(磁盘可能已满)");
    case QFileDevice::OpenError:
        return QStringLiteral("无法打开(文件夹不存在或没有权限)");
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有访问权限");
    case QFileDevice::ResourceError:
        return QStringLiteral("资源不足(磁盘可能已满)");
    default:
        return QStringLiteral("文件操作失败");
    }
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
        throw VelmoraError(QStringLiteral("无法写入文件 %1: %2").arg(path, fileErrorText(file)));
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
