#pragma once

#include <QString>

namespace velmora {

class PictureView;

// Shows the cached chart file of the working folder in its view, when the file exists. A file that is
// there but does not decode as PNG throws VelmoraError and leaves the view as it was.
void showCachedChart(const char16_t* fileName, PictureView* view);

} // namespace velmora
