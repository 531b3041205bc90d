#pragma once

#include <QString>
#include <functional>

namespace velmora {

// Hands the address to the user's browser and returns at once; nothing is reported.
void openLink(const QString& address);
// Tests see the addresses instead; an empty function puts the desktop back.
void setLinkOpenerForTests(std::function<void(const QString&)> opener);

} // namespace velmora
