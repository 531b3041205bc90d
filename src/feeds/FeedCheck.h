#pragma once

#include "feeds/QuakeEvent.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// What `velmora --check-feed KIND FILE` makes of one saved answer, read with the reader the program uses:
// a JSON line for each event (or point) read, one for each record skipped and why, and a last one with the
// counts. Users attach it to a report of a wrong alarm.
struct FeedCheck {
    QStringList lines;  // standard output
    QString error;      // standard error, in Chinese; empty when the answer was read
    int exitStatus = 0; // 0: read; 1: not read
};

// The kinds of answer, as the command names them: usgs, emsc, emsc-text, emsc-socket, cenc, cenc-catalogue,
// geofon, swpc-dst, swpc-ssn, swpc-f107.
QStringList feedCheckKinds();
bool isFeedCheckKind(const QString& kind);
// Whether the kind's lines name places (and so want the place names loaded).
bool feedCheckNamesPlaces(const QString& kind);

// `kind` must be one of feedCheckKinds(). `placeNamer` gives the Chinese place name of an epicentre as the
// catalogue does (CENC's own place for CENC); `now` is where the space-weather series end, as in the charts.
FeedCheck checkFeed(const QString& kind, const QByteArray& body,
                    const std::function<QString(double latitude, double longitude)>& placeNamer, const QDateTime& now);

// One event's line: {"id", "kind", "status", "time", "lat", "lon", "depth", "magnitude", "magtype", "place",
// "place_zh", "tsunami"} in this order, null for what the source does not say; "action" last when not null.
QString feedCheckEventLine(const QuakeEvent& event, const QString& placeZh, const QString& action = {});

} // namespace velmora
