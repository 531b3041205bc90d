#include "reference/PictureSaving.h"

#include "app/MessageBoxes.h"
#include "support/Paths.h"
#include "support/ScreenCapture.h"

#include <QFile>
#include <QFileDialog>
#include <QWidget>

namespace velmora {

QRect mapCaptureArea(const QWidget* map, const QWidget* window) {
    const QPoint topLeft = map->mapToGlobal(QPoint(0, 0));
    const QRect frame = window->frameGeometry();
    const int right = frame.left() + frame.width() - 20;
    const int bottom = frame.top() + frame.height() - 60;
    return QRect(topLeft, QPoint(right - 1, bottom - 1));
}

void saveMapPictureAs(const QWidget* map, const QWidget* window, QFileDialog* dialog) {
    const QRect area = mapCaptureArea(map, window);
    if (!CaptureScreenArea(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()))
        return;
    dialog->setNameFilter(QStringLiteral("*.jpg"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString chosen = MessageBoxes::askSaveFileName(dialog);
    if (chosen.isEmpty())
        return;
    // The name exactly as chosen: no extension is added.
    QFile::remove(chosen);
    QFile::copy(inBaseDir(FileNames::Screenshot), chosen);
}

} // namespace velmora
