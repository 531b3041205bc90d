#pragma once

#include <QRect>

class QFileDialog;
class QWidget;

namespace velmora {

// The screen area the map picture is saved from: from the map's top-left corner to 20 pixels inside the
// window's right border and 60 pixels above its bottom border, in screen coordinates (right and bottom
// exclusive).
QRect mapCaptureArea(const QWidget* map, const QWidget* window);

// Captures that area into "Screenshots1.jpg" and copies it to the file the user chooses in the dialog,
// replacing a file of that name without a question. Nothing is shown when any step fails.
void saveMapPictureAs(const QWidget* map, QWidget* window, QFileDialog* dialog);

} // namespace velmora
