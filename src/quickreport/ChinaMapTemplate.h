#pragma once

#include <QString>

namespace velmora {

// The China map page's template installed beside the program, or an empty text when it is not there.
QString readChinaMapTemplate();

} // namespace velmora
