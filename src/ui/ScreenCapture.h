#pragma once

namespace velmora {

// Captures the screen rectangle (screen coordinates, right and bottom exclusive) as JPEG quality 60 into
// "Screenshots1.jpg" of the program's folder. True when that file was written; any failure is false.
bool captureScreenArea(int left, int top, int right, int bottom);

} // namespace velmora
