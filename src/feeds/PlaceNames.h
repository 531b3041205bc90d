#pragma once

#include <QList>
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

    struct Area {
        QString name;
        bool china = false;
        QList<QVector<float>> rings; // lon, lat, lon, lat, …
        float west = 0, south = 0, east = 0, north = 0;
    };

private:
    QList<Area> regional; // the China view, inside `window`
    QList<Area> world;    // everywhere else
    QList<Area> provinces;
    float window[4] = {60, 0, 150, 60}; // west, south, east, north
};

inline constexpr double seaNameDistanceKm = 300;

} // namespace velmora
