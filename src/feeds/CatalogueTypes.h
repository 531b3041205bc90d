#pragma once

#include "feeds/QuakeEvent.h"

#include <QList>
#include <QString>
#include <functional>

namespace velmora {

// A quake as the catalogue shows it: the values of its preferred report, its Chinese place name and the
// sources that reported it.
struct CatalogueEvent {
    qint64 id = 0;
    QuakeEvent preferred;
    QString placeZh;
    bool deleted = false; // every report of it was deleted
    bool tsunami = false; // a live report of it carries a tsunami flag (USGS's, whichever report is preferred)
    QList<Source> sources;
};

// What one batch of reports changed, by event id.
struct CatalogueChanges {
    QList<qint64> added;
    QList<qint64> updated;
    QList<qint64> deleted;
    QList<qint64> mergedAway; // events folded into another one; gone from the catalogue
    bool isEmpty() const { return added.isEmpty() && updated.isEmpty() && deleted.isEmpty() && mergedAway.isEmpty(); }
};

using CataloguePlaceNamer = std::function<QString(double latitude, double longitude)>;
using CatalogueLogLine = std::function<void(const QString&)>;
inline constexpr int catalogueKeepDays = 90; // events older than this before now are removed

} // namespace velmora
