#pragma once

#include <QStringList>

namespace velmora {

// The address a link control opens: "http://", a host setting, a fixed path and query, and for most rows
// the version text appended as it stands (its space included). Empty for a control that is no link.
QString linkAddress(const QString& control, const QString& version);
// Every control the table has an address for.
QStringList linkControls();
// The update check, opened by the tray item Aboutme and every control that runs it.
QString updateCheckAddress(const QString& version);

} // namespace velmora
