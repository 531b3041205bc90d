/*
 * Decodes a chart cached in the temp folder as PNG; a missing file gives a null image for the
 * caller to skip.
 */
#include "reference/ChartCache.h"

#include "base/Paths.h"
#include "ui/Pictures.h"

#include <QFile>

namespace velmora {

QImage cachedChart(const char16_t* fileName) {
    const QString path = inTempDir(fileName);
    if (!QFile::exists(path))
        return {};
    return decodePicture(path, "png");
}

} // namespace velmora
