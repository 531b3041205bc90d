#include "drawing/WorldOutlines.h"

#include "base/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace velmora {

namespace {

// Hundredths of a degree, lon, lat, lon, lat, …
QPolygonF polygonOf(const QJsonArray& flat) {
    QPolygonF polygon;
    polygon.reserve(flat.size() / 2);
    for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
        polygon << QPointF(flat[i].toDouble() / 100, flat[i + 1].toDouble() / 100);
    return polygon;
}

QList<QPolygonF> polygonsOf(const QJsonArray& list) {
    QList<QPolygonF> polygons;
    for (const QJsonValue& flat : list)
        polygons << polygonOf(flat.toArray());
    return polygons;
}

QString& outlinesFile() {
    static QString path;
    return path;
}

} // namespace

WorldOutlines WorldOutlines::fromJson(const QByteArray& json) {
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    WorldOutlines outlines;
    for (const QJsonValue& country : root.value(QLatin1StringView("countries")).toArray())
        outlines.countries << polygonsOf(country.toArray());
    outlines.china = polygonsOf(root.value(QLatin1StringView("china")).toArray());
    for (const QJsonValue& island : root.value(QLatin1StringView("islands")).toArray())
        outlines.islands << polygonOf(island.toArray()).value(0);
    outlines.line = polygonsOf(root.value(QLatin1StringView("line")).toArray());
    return outlines;
}

const WorldOutlines& worldOutlines() {
    static const WorldOutlines outlines = [] {
        const QString path = outlinesFile().isEmpty() ? inDataDir(u"data/world_outlines.json") : outlinesFile();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "velmora: no world outlines in %s\n", qPrintable(path));
            return WorldOutlines();
        }
        return WorldOutlines::fromJson(file.readAll());
    }();
    return outlines;
}

void useWorldOutlinesFile(const QString& path) {
    outlinesFile() = path;
}

} // namespace velmora
