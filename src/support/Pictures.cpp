#include "support/Pictures.h"

#include "support/Errors.h"

#include <QImageReader>

namespace velmora {

QImage decodePicture(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw VelmoraError(QStringLiteral("%1: %2").arg(path, reader.errorString()));
    return picture;
}

} // namespace velmora
