#include "reference/ChartCache.h"

#include "app/PictureView.h"
#include "support/Paths.h"
#include "support/Pictures.h"

#include <QFile>

namespace velmora {

void showCachedChart(const char16_t* fileName, PictureView* view) {
    const QString path = inTempDir(fileName);
    if (!QFile::exists(path))
        return;
    view->setPicture(decodePicture(path, "png"));
}

} // namespace velmora
