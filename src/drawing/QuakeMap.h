#pragma once

#include "drawing/MapProjection.h"
#include "feeds/QuakeEvent.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <optional>

namespace velmora {

// The three station maps, each in the manner of the map its tab once showed.
enum class MapManner {
    Iris, // equirectangular, centred on the Pacific; every source, the last 30 days, night shaded; GIF
    Usgs, // Mollweide, centred on the Pacific; USGS reports of the last 7 days; GIF
    Emsc, // equirectangular, centred on Greenwich; EMSC reports of the last 48 hours, with its legend; JPEG
};

QSize mapSize(MapManner manner);
MapFrame mapFrame(MapManner manner);

// How one quake is drawn: where, how large and in which colour; nothing when the map leaves it out (another
// source, outside the time window, below the map's least magnitude, deleted).
struct QuakeSymbol {
    QPointF centre;
    double radius = 0;     // of the circle; the side of the open square for an unknown magnitude
    QColor colour;         // by age
    bool magnitudeKnown = true;
};
std::optional<QuakeSymbol> quakeSymbol(MapManner manner, const QuakeEvent& event, const QDateTime& now);

// The map of the events at `now` (taken to the minute), as the manner's file: GIF or JPEG. The same events
// and the same minute give the same bytes, whatever the order of the list.
QByteArray drawQuakeMap(MapManner manner, const QList<QuakeEvent>& events, const QDateTime& now);
// The same picture before it is encoded.
QImage drawQuakeMapImage(MapManner manner, const QList<QuakeEvent>& events, const QDateTime& now);
// The manner's file format ("gif" or "jpeg") and its encoding of a drawn map.
const char* mapFormat(MapManner manner);
QByteArray encodeMap(MapManner manner, const QImage& picture);

} // namespace velmora
