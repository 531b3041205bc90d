#pragma once

#include <QString>

namespace velmora {

// "Ver 1.20.20110320": the project's version and its release date. The window caption and the links carry it.
QString versionText();

} // namespace velmora
