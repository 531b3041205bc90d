/*
 * Decodes one picture file, forcing the given format, and throws VelmoraError with the path and
 * the reason when it fails.
 */
#include "support/Pictures.h"

#include "support/Errors.h"
#include "support/Files.h"

#include <QFile>
#include <QImageReader>

namespace velmora {

QImage decodePicture(const QString& path, const char* format) {
    QFile file(path);
    QString error;
    if (!openRegularFile(file, error))
        throw VelmoraError(QStringLiteral("%1: %2").arg(path, error));
    QImageReader reader(&file, format);
    // The format comes from the caller, not the file's content, so bytes of any other format fail
    // to decode.
    reader.setDecideFormatFromContent(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw VelmoraError(QStringLiteral("%1: %2").arg(path, reader.errorString()));
    return picture;
}

} // namespace velmora
