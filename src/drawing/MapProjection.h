#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

namespace velmora {

enum class Projection {
    Mollweide,       // equal-area ellipse, twice as wide as high
    Equirectangular, // longitude and latitude straight to x and y
};

// Where the world lies in a picture: the bounds of the ellipse or the rectangle, and the meridian at its
// middle (degrees east).
struct MapFrame {
    Projection projection = Projection::Equirectangular;
    QRectF world;
    double centralMeridian = 0;
};

// The pixel of a point on the map; longitudes wrap about the central meridian.
QPointF project(const MapFrame& frame, double latitude, double longitude);

// The outline of the world on the map: what the sea fills and what clips the land.
QPainterPath worldShape(const MapFrame& frame);

// Rings or lines given in degrees (x longitude, y latitude) as the map draws them. A ring or line that crosses
// the map's edge meridian is drawn on both sides (clip with worldShape); a ring round a pole is closed along
// the pole.
QPainterPath projectedOutlines(const MapFrame& frame, const QList<QPolygonF>& outlines, bool closed);

// Meridians and parallels every `step` degrees.
QPainterPath graticule(const MapFrame& frame, double step);

} // namespace velmora
