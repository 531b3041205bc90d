#pragma once

#include "feeds/FeedReaders.h"

#include <QDateTime>
#include <QString>

namespace velmora {

// CENC's two addresses since its site moved on 2026-03-26: the catalogue API of www.cenc.ac.cn (CencFeed),
// and data.json of the old www.ceic.ac.cn (CencLegacyFeed), read while the API does not answer.
inline constexpr char cencCataloguePath[] = "/prodlaunch-web-backend/open/data/catalogs";
inline constexpr char cencLegacyPath[] = "/data/data.json";
inline constexpr int cencDays = 7; // what the quick reports show

// The API's query for the 7 days up to `now`, in Beijing time as it takes them ("2026-03-24+12:37:50").
QString cencCatalogueQuery(const QDateTime& now);
QString cencCatalogueUrl(const QDateTime& now); // on CencFeed
// data.json holds the whole year: its reports of the 7 days up to `now`.
ReadResult readCencLegacyWeek(const QByteArray& body, const QDateTime& now);

} // namespace velmora
