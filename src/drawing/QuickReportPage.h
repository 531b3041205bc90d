#pragma once

#include "feeds/QuakeEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora {

// One quake of the centre's quick reports: its report, and the other agencies' reports of the same quake
// that the catalogue merged with it.
struct QuickReportQuake {
    QuakeEvent report;
    QList<QuakeEvent> sameQuake;
};

// Where a quake's row links to: the USGS event page when USGS reported it, else EMSC's, else the centre's own
// page of the report.
QString quickReportLink(const QuickReportQuake& quake);

// The local quick-report page: the quakes of the 7 days before `now`, newest first, one line each under the
// columns of the centre's list, full width, with no script; in GBK without a character-set declaration, as the
// view reads it.
QByteArray buildQuickReportPage(const QList<QuickReportQuake>& quakes, const QDateTime& now);

} // namespace velmora
