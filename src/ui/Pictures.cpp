#include "ui/Pictures.h"

#include "base/Errors.h"
#include "base/Files.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace velmora {

namespace {
// Maps and charts are about 1000 x 600. A few bytes can claim far more, and the decoder would make room for
// all of it: a picture past these limits is refused like one that does not decode.
constexpr int largestSide = 4096;
constexpr int allocationLimitMb = 64; // 4096 x 4096 at 32 bits a pixel
// In Chinese, as every text of the window; Qt's own follow the locale.
QString readerErrorText(QImageReader::ImageReaderError error) {
    switch (error) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("文件不存在");
    case QImageReader::DeviceError:
        return QStringLiteral("读取出错");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("不是可识别的图片");
    case QImageReader::InvalidDataError:
        return QStringLiteral("图片数据已损坏");
    default:
        return QStringLiteral("图片无法解码");
    }
}
} // namespace

QImage decodePicture(const QString& path, const char* format) {
    QImageReader::setAllocationLimit(allocationLimitMb);
    QFile file(path);
    QString error;
    if (!openRegularFile(file, error))
        throw VelmoraError(QStringLiteral("%1: %2").arg(path, error));
    QImageReader reader(&file, format);
    reader.setDecideFormatFromContent(false);
    const QSize declared = reader.size();
    if (declared.width() > largestSide || declared.height() > largestSide)
        throw VelmoraError(
            QStringLiteral("%1: 图片过大 (%2 x %3)").arg(path).arg(declared.width()).arg(declared.height()));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw VelmoraError(QStringLiteral("%1: %2").arg(path, readerErrorText(reader.error())));
    return picture;
}

QImage decodeArchivedMap(const QString& path, bool jpeg) {
    return decodePicture(path, jpeg ? "jpg" : "gif");
}

QIcon programIcon() {
    // Told the format and not to guess it, the reader takes Qt's own PNG decoder without loading a plug-in.
    QImageReader reader(QStringLiteral(":/velmora/icon.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace velmora
