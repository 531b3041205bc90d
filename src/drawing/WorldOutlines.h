#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>

namespace velmora {

// The outlines the world maps draw, in degrees (x longitude, y latitude): data/world_outlines.json, made by
// tools/worldmap from Natural Earth with China's own view (Taiwan, 藏南 and Aksai Chin inside China).
struct WorldOutlines {
    QList<QList<QPolygonF>> countries; // every country but China, each a list of closed rings
    QList<QPolygonF> china;
    QList<QPointF> islands;            // the South China Sea islands, too small for an outline
    QList<QPolygonF> line;             // the South China Sea line, piece by piece
    bool isEmpty() const { return countries.isEmpty() && china.isEmpty(); }

    static WorldOutlines fromJson(const QByteArray& json); // empty when unreadable
};

// The outlines beside the program, read once. Empty (maps of sea alone) when the file is missing.
const WorldOutlines& worldOutlines();
// For tests and benches that run outside the program's folder: the file to read instead. Call it before the
// first map is drawn.
void useWorldOutlinesFile(const QString& path);

} // namespace velmora
