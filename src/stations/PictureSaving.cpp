#include "stations/PictureSaving.h"

#include "ui/MessageBoxes.h"
#include "base/Paths.h"
#include "ui/ScreenCapture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace velmora {

QRect mapCaptureArea(const QWidget* map, const QWidget* window) {
    const QPoint topLeft = map->mapToGlobal(QPoint(0, 0));
    const QRect frame = window->frameGeometry();
    const int right = frame.left() + frame.width() - 20;
    const int bottom = frame.top() + frame.height() - 60;
    return QRect(topLeft, QPoint(right - 1, bottom - 1));
}

void saveMapPictureAs(const QWidget* map, QWidget* window, QFileDialog* dialog) {
    // Chosen from a pop-up menu: the menu must be gone and the window repainted under it before the screen
    // is read, or the menu is saved with the map.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const QRect area = mapCaptureArea(map, window);
    if (!captureScreenArea(area.left(), area.top(), area.left() + area.width(), area.top() + area.height()))
        return;
    dialog->setNameFilter(QStringLiteral("*.jpg"));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString chosen = MessageBoxes::askSaveFileName(dialog);
    if (chosen.isEmpty())
        return;
    // The name exactly as chosen: no extension is added. The capture itself chosen as the target is
    // already there: removing it first would lose it.
    const QString capture = inBaseDir(FileNames::Screenshot);
    if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(capture).absoluteFilePath() ||
        QFileInfo(chosen).canonicalFilePath() == QFileInfo(capture).canonicalFilePath())
        return;
    QFile::remove(chosen);
    QFile::copy(capture, chosen);
}

} // namespace velmora
