#pragma once

#include <QString>

class QFont;

namespace velmora {

// The CJK sans face the drawn maps, charts and pages write their Chinese in: Noto Sans CJK SC, which the
// project installs, else WenQuanYi Micro Hei or Zen Hei (the package's alternatives), else the window's Song
// face. Empty when none of them is installed.
QString drawingFace();

// That face at a pixel size, hinted the same way on every run so that the same picture gives the same bytes.
QFont drawingFont(int pixelSize, bool bold = false);

} // namespace velmora
