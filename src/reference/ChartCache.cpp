#include "reference/ChartCache.h"

#include "app/PictureView.h"
#include "support/Errors.h"
#include "support/Paths.h"

#include <QFile>
#include <QImageReader>

namespace velmora {

void showCachedChart(const char16_t* fileName, PictureView* view) {
    const QString path = inTempDir(fileName);
    if (!QFile::exists(path))
        return;
    QImageReader reader(path, "png");
    reader.setDecideFormatFromContent(false);
    const QImage chart = reader.read();
    if (chart.isNull())
        throw VelmoraError(QStringLiteral("图片无法解码 %1: %2").arg(path, reader.errorString()));
    view->setPicture(chart);
}

} // namespace velmora
