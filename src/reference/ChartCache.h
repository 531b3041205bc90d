#pragma once

#include <QImage>

namespace velmora {

// The cached chart file of the working folder, decoded; a null picture when there is none. A file that is
// there but does not decode as PNG throws VelmoraError.
QImage cachedChart(const char16_t* fileName);

} // namespace velmora
