#pragma once

#include <QString>
#include <functional>

namespace velmora {

// The address a link control opens: "http://", a host setting, a fixed path and query, and for most rows
// the version text appended as it stands (its space included). Empty for a control that is no link.
QString linkAddress(const QString& control, const QString& version);
// The update check, opened by the tray item Aboutme and every control that runs it.
QString updateCheckAddress(const QString& version);

// Hands the address to the user's browser and returns at once; nothing is reported.
void openLink(const QString& address);
// Tests see the addresses instead; an empty function puts the desktop back.
void setLinkOpenerForTests(std::function<void(const QString&)> opener);

} // namespace velmora
