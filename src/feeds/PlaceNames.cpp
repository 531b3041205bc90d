#include "feeds/PlaceNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

QList<PlaceNames::Area> areasFrom(const QJsonArray& list) {
    QList<PlaceNames::Area> areas;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        PlaceNames::Area a;
        a.name = o.value(QLatin1StringView("n")).toString();
        a.china = o.value(QLatin1StringView("c")).toBool();
        a.west = a.south = std::numeric_limits<float>::max();
        a.east = a.north = std::numeric_limits<float>::lowest();
        for (const QJsonValue& ringValue : o.value(QLatin1StringView("r")).toArray()) {
            const QJsonArray ring = ringValue.toArray();
            QVector<float> points;
            points.reserve(ring.size());
            for (qsizetype i = 0; i + 1 < ring.size(); i += 2) {
                const float lon = float(ring[i].toDouble() / 100), lat = float(ring[i + 1].toDouble() / 100);
                points << lon << lat;
                a.west = std::min(a.west, lon);
                a.east = std::max(a.east, lon);
                a.south = std::min(a.south, lat);
                a.north = std::max(a.north, lat);
            }
            if (points.size() >= 6)
                a.rings << points;
        }
        if (!a.rings.isEmpty())
            areas << a;
    }
    return areas;
}

bool inside(const PlaceNames::Area& a, float lon, float lat) {
    if (lon < a.west || lon > a.east || lat < a.south || lat > a.north)
        return false;
    bool in = false; // even-odd over every ring, so holes count as outside
    for (const QVector<float>& r : a.rings) {
        const qsizetype n = r.size() / 2;
        for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
            const float xi = r[2 * i], yi = r[2 * i + 1], xj = r[2 * j], yj = r[2 * j + 1];
            if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi)
                in = !in;
        }
    }
    return in;
}

// Distance in km from the point to the area's outline, on a plane tangent at the point (good to a few
// per cent within 300 km).
double distanceKm(const PlaceNames::Area& a, double lon, double lat, double limitKm) {
    const double kmPerDegLat = 111.2, kmPerDegLon = 111.2 * std::cos(lat * M_PI / 180);
    const double marginLat = limitKm / kmPerDegLat, marginLon = limitKm / std::max(kmPerDegLon, 1.0);
    if (lon < a.west - marginLon || lon > a.east + marginLon || lat < a.south - marginLat || lat > a.north + marginLat)
        return std::numeric_limits<double>::max();
    double best = std::numeric_limits<double>::max();
    for (const QVector<float>& r : a.rings) {
        const qsizetype n = r.size() / 2;
        for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
            const double ax = (r[2 * j] - lon) * kmPerDegLon, ay = (r[2 * j + 1] - lat) * kmPerDegLat;
            const double bx = (r[2 * i] - lon) * kmPerDegLon, by = (r[2 * i + 1] - lat) * kmPerDegLat;
            const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
            const double t = length2 > 0 ? std::clamp(-(ax * dx + ay * dy) / length2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
        }
    }
    return best;
}

// The ocean of an epicentre far from any coast, by boxes tried in order (south, north, west, east); the
// Pacific is what none of them holds.
struct OceanBox {
    const char* name;
    float south, north, west, east;
};
const OceanBox oceans[] = {
    {"南大洋", -90, -60, -180, 180},
    {"北冰洋", 66, 90, -180, 180},
    {"印度洋", -60, 30, 20, 100},
    {"印度洋", -60, -10, 100, 147},
    {"大西洋", -60, 10, -70, 20},
    {"大西洋", 10, 66, -100, 20},
};

QString oceanAt(float lat, float lon) {
    for (const OceanBox& o : oceans)
        if (lat >= o.south && lat <= o.north && lon >= o.west && lon <= o.east)
            return QString::fromUtf8(o.name);
    return QStringLiteral("太平洋");
}

} // namespace

PlaceNames PlaceNames::fromJson(const QByteArray& json) {
    PlaceNames names;
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    names.regional = areasFrom(root.value(QLatin1StringView("regional")).toArray());
    names.world = areasFrom(root.value(QLatin1StringView("world")).toArray());
    names.provinces = areasFrom(root.value(QLatin1StringView("provinces")).toArray());
    const QJsonArray w = root.value(QLatin1StringView("window")).toArray();
    if (w.size() == 4)
        for (int i = 0; i < 4; ++i)
            names.window[i] = float(w[i].toDouble());
    return names;
}

PlaceNames PlaceNames::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromJson(file.readAll());
}

QString PlaceNames::nameAt(double latitude, double longitude) const {
    if (isEmpty())
        return {};
    const float lon = float(longitude), lat = float(latitude);
    const bool inWindow = lon >= window[0] && lon <= window[2] && lat >= window[1] && lat <= window[3];
    const QList<Area>& areas = inWindow ? regional : world;
    auto provinceOf = [this](double lo, double la, bool nearest) -> QString {
        const Area* best = nullptr;
        double bestKm = seaNameDistanceKm;
        for (const Area& p : provinces) {
            if (inside(p, float(lo), float(la)))
                return p.name;
            if (nearest) {
                const double km = distanceKm(p, lo, la, bestKm);
                if (km < bestKm) {
                    bestKm = km;
                    best = &p;
                }
            }
        }
        return best ? best->name : QString();
    };
    for (const Area& a : areas)
        if (inside(a, lon, lat)) {
            if (!a.china)
                return a.name;
            const QString province = provinceOf(longitude, latitude, false);
            return QStringLiteral("中国") + province;
        }
    const Area* nearest = nullptr;
    double nearestKm = seaNameDistanceKm;
    for (const Area& a : areas) {
        const double km = distanceKm(a, longitude, latitude, nearestKm);
        if (km <= nearestKm) {
            nearestKm = km;
            nearest = &a;
        }
    }
    if (!nearest)
        return oceanAt(lat, lon);
    if (nearest->china) {
        const QString province = provinceOf(longitude, latitude, true);
        return (province.isEmpty() ? QStringLiteral("中国") : province) + QStringLiteral("附近海域");
    }
    return nearest->name + QStringLiteral("附近海域");
}

double PlaceNames::kmFromChina(double latitude, double longitude, double limitKm) const {
    const float lon = float(longitude), lat = float(latitude);
    const bool inWindow = lon >= window[0] && lon <= window[2] && lat >= window[1] && lat <= window[3];
    double best = limitKm + 1;
    // The China view inside its window; the world's outline of China beyond (the window holds all of it).
    for (const Area& a : inWindow ? regional : world) {
        if (!a.china)
            continue;
        if (inside(a, lon, lat))
            return 0;
        best = std::min(best, distanceKm(a, longitude, latitude, limitKm));
    }
    return best;
}

} // namespace velmora
