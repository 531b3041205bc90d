#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QVector>

namespace velmora {

// Chinese place names for epicentres from the program's own data (data/places.json, made by
// tools/places/make_places.py from Natural Earth and its China view): the country under the epicentre, the
// province for China, "…附近海域" within 300 km of a coast, the ocean farther out.
class PlaceNames {
public:
    static PlaceNames load(const QString& path); // empty (every name empty) when missing or unreadable
    static PlaceNames fromJson(const QByteArray& json);

    bool isEmpty() const { return regional.isEmpty() && world.isEmpty(); }
    // Empty only when the data is missing.
    QString nameAt(double latitude, double longitude) const;
    // 0 inside China (as China draws it), else the distance to its outline; `limitKm` past that limit.
    double kmFromChina(double latitude, double longitude, double limitKm) const;

    struct Area {
        QString name;
        bool china = false;
        QList<QVector<float>> rings; // lon, lat, lon, lat, …
        float west = 0, south = 0, east = 0, north = 0;
    };

    // The outlines, for drawing maps.
    const QList<Area>& regionalAreas() const { return regional; }
    const QList<Area>& worldAreas() const { return world; }
    const QList<Area>& provinceAreas() const { return provinces; }
    QRectF regionalWindow() const { return QRectF(window[0], window[1], window[2] - window[0], window[3] - window[1]); }

private:
    QList<Area> regional; // the China view, inside `window`
    QList<Area> world;    // everywhere else
    QList<Area> provinces;
    float window[4] = {60, 0, 150, 60}; // west, south, east, north
};

inline constexpr double seaNameDistanceKm = 300;

} // namespace velmora
