#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velmora {

// Hands the address to the user's browser and returns at once; nothing is reported.
void openLink(const QString& address);
// Every control below the root that the link table has an address for opens it when clicked: a button by
// its click, a label or picture by a release of the left button over it.
void wireLinks(QWidget* root);

// Tests see the addresses instead; an empty function puts the desktop back.
void setLinkOpenerForTests(std::function<void(const QString&)> opener);

} // namespace velmora
