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
// Where a report of CENC opens since its site moved in 2026: the new site's front page, which lists its quick
// reports (the address of one report's page there is not known; the old news.ceic.ac.cn pages are gone).
QString cencReportPage();

} // namespace velmora
