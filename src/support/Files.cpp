/*
 * Small file helpers: UTF-8 text read and written with a leading byte-order mark, creating folders
 * for a file, listing image names, and finding a file's size, also through a wildcard.
 */
#include "support/Files.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora {

void ReadUtf8Text(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelmoraError(QStringLiteral("无法读取文件 %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Three bytes or fewer give empty text; a five-byte file gives its last two bytes, decoded.
    text = bytes.size() > 3 ? QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3) : QString();
}

void CreateFolderFor(const QString& path) {
    // mkpath creates every missing level; its result is ignored.
    QDir().mkpath(QFileInfo(path).absolutePath());
}

void WriteUtf8Text(const QString& text, const QString& path) {
    // QSaveFile writes aside and replaces the file only on commit, so a failed write leaves the
    // old file in place.
    QSaveFile file(path);
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw VelmoraError(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
}

void ListImageFiles(const QString& folder, QStringList& list, const QString& mask) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (QString name : names) {
        // Removed anywhere in the name: "a.gif.jpg" becomes "a", while "b.GIF" keeps its ending.
        name.remove(QStringLiteral(".gif"), Qt::CaseSensitive);
        name.remove(QStringLiteral(".jpg"), Qt::CaseSensitive);
        list.append(name);
    }
}

qint64 FileSizeOf(const QString& path) {
    // A relative path is taken from the current working folder.
    QFileInfo info(QDir::current().absoluteFilePath(path));
    const QString name = info.fileName();
    // Only the last part of the path may hold a pattern; the first name entryList returns is the
    // one measured.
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
