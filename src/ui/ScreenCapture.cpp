#include "ui/ScreenCapture.h"

#include "base/Paths.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>

namespace velmora {

bool captureScreenArea(int left, int top, int right, int bottom) {
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return false;
    QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->geometry();
    const QPixmap picture = screen->grabWindow(0, left - area.x(), top - area.y(), width, height);
    if (picture.isNull())
        return false;
    // Written beside and renamed into place: a pipe in its place would hold a direct write for ever.
    const QString path = inBaseDir(FileNames::Screenshot);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "JPG", 60) && file.commit();
}

} // namespace velmora
