#include "reference/ChartCache.h"

#include "ui/PictureView.h"
#include "base/Paths.h"
#include "ui/Pictures.h"

#include <QFile>

namespace velmora {

void showCachedChart(const char16_t* fileName, PictureView* view) {
    const QString path = inTempDir(fileName);
    if (!QFile::exists(path))
        return;
    view->setPicture(decodePicture(path, "png"));
}

} // namespace velmora
