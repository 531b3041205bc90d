#include "WorldMaps.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace velmora::sim {

namespace {

constexpr double pi = 3.14159265358979;
constexpr double degree = pi / 180;

// What tools/sim/make_map_data.py made: rings and lines in tenths of a degree, flat x, y, x, y, …
struct MapData {
    std::vector<QPolygonF> land;
    std::vector<QPolygonF> china;
    std::vector<QPolygonF> chinaSea;
    std::vector<QPointF> quakes; // older quakes: longitude, latitude
    std::vector<double> magnitudes;
    std::vector<QPointF> spots;
};

std::vector<QPolygonF> linesOf(const QJsonArray& lines) {
    std::vector<QPolygonF> out;
    for (const QJsonValue& line : lines) {
        const QJsonArray flat = line.toArray();
        QPolygonF points;
        for (qsizetype i = 0; i + 1 < flat.size(); i += 2)
            points << QPointF(flat[i].toDouble() / 10, flat[i + 1].toDouble() / 10);
        out.push_back(points);
    }
    return out;
}

const MapData& mapData() {
    static const MapData data = [] {
        QFile file(QStringLiteral(":/standin/map_data.json"));
        file.open(QIODevice::ReadOnly);
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        MapData d;
        d.land = linesOf(json.value(u"land").toArray());
        d.china = linesOf(json.value(u"china").toArray());
        d.chinaSea = linesOf(json.value(u"chinaSea").toArray());
        const QJsonArray quakes = json.value(u"quakes").toArray();
        for (qsizetype i = 0; i + 2 < quakes.size(); i += 3) {
            d.quakes.emplace_back(quakes[i].toDouble() / 10, quakes[i + 1].toDouble() / 10);
            d.magnitudes.push_back(quakes[i + 2].toDouble() / 10);
        }
        for (const QPolygonF& spots : linesOf(QJsonArray{json.value(u"spots")}))
            d.spots.assign(spots.begin(), spots.end());
        Q_ASSERT(d.spots.size() == quakeSpots);
        return d;
    }();
    return data;
}

enum class Symbol { Circle, Square };

// One kind of map. Drawn without antialiasing and with few colours, as the stations' GIFs are, so that a GIF
// keeps every colour exactly, shaded or not.
struct Look {
    QSize size;
    QRect world; // the projection's frame: the whole world fills it
    bool mollweide;
    double centre; // the longitude in the middle: the stations that watch the Pacific put it there
    QRect strip; // title and legend
    QRgb background, sea, land, coast, china, chinaEdge, graticule;
    QRgb older, newer, symbolEdge, stripGround, stripText, timeText;
    Symbol symbol;
    QRect timeBox;
    const char* title;
    const char* subtitle;
    QRgb yesterday = qRgb(255, 150, 0); // the new quakes of the scenario's day before
};

// clang-format off
const Look iris = {{1000, 500}, {0, 0, 1000, 500}, false, 165, {0, 0, 1000, 72},
    qRgb(24, 56, 112), qRgb(24, 56, 112), qRgb(112, 140, 92), qRgb(70, 96, 60), qRgb(132, 156, 100), qRgb(250, 215, 90),
    qRgb(52, 84, 140), qRgb(170, 170, 170), qRgb(255, 36, 36), qRgb(40, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255),
    qRgb(255, 255, 255), Symbol::Circle, {700, 478, 292, 18},
    "WORLD EARTHQUAKES", "today in red, the day before in orange, five years in grey (Velmora's offline stand-in)"};

// The enlarged IRIS map: the same map, larger.
Look enlarged(Look look) {
    look.size = {1400, 700};
    look.world = {0, 0, 1400, 700};
    look.strip = {0, 0, 1400, 100};
    look.timeBox = {1000, 672, 390, 24};
    return look;
}

const Look looks[4] = {
    iris,
    {{1000, 500}, {40, 32, 920, 460}, true, 150, {0, 0, 1000, 30},
     qRgb(255, 255, 255), qRgb(196, 222, 244), qRgb(238, 232, 204), qRgb(150, 140, 110), qRgb(244, 226, 180), qRgb(170, 90, 40),
     qRgb(160, 184, 208), qRgb(255, 214, 0), qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0),
     qRgb(0, 0, 0), Symbol::Square, {760, 478, 232, 18},
     "Earthquakes of the past 7 days, magnitude 2.5 and above", "Mollweide projection", qRgb(40, 90, 230)},
    {{815, 435}, {0, 0, 815, 408}, false, 0, {0, 408, 815, 27},
     qRgb(168, 204, 232), qRgb(168, 204, 232), qRgb(246, 244, 234), qRgb(140, 150, 150), qRgb(250, 236, 206), qRgb(190, 110, 50),
     qRgb(190, 214, 236), qRgb(255, 150, 0), qRgb(230, 0, 0), qRgb(60, 0, 0), qRgb(0, 50, 100), qRgb(255, 255, 255),
     qRgb(255, 255, 255), Symbol::Circle, {600, 412, 208, 18},
     "Latest earthquakes", "stand-in for the European-Mediterranean centre's map", qRgb(255, 210, 0)},
    enlarged(iris),
};
// clang-format on

const Look& lookOf(int station) {
    return looks[std::clamp(station, 1, 4) - 1];
}

double scaleOf(const Look& look) {
    return look.size.width() / 1000.0;
}

// Mollweide's auxiliary angle: 2θ + sin 2θ = π sin φ, by Newton's method.
double mollweideTheta(double latitude) {
    if (std::abs(latitude) > 89.999)
        return std::copysign(pi / 2, latitude);
    double t = latitude * degree * 2; // t = 2θ
    const double target = pi * std::sin(latitude * degree);
    for (int i = 0; i < 30; ++i)
        t -= (t + std::sin(t) - target) / (1 + std::cos(t));
    return t / 2;
}

// A longitude east of the map's centre, in degrees (beyond ±180 for the parts of a line that lie past the
// map's edge), where the map draws it.
QPointF placed(const Look& look, double east, double latitude) {
    const QRectF w = look.world;
    if (!look.mollweide)
        return {w.center().x() + east / 360 * w.width(), w.y() + (90 - latitude) / 180 * w.height()};
    const double theta = mollweideTheta(latitude);
    return {w.center().x() + east / 180 * std::cos(theta) * w.width() / 2,
            w.center().y() - std::sin(theta) * w.height() / 2};
}

QPointF project(const Look& look, double longitude, double latitude) {
    return placed(look, std::remainder(longitude - look.centre, 360.0), latitude);
}

// Lines and rings as the map draws them: shifted a turn east and west as well and cut at the map's edge, so
// that one crossing the edge shows on both sides of the map.
void drawAround(QPainter& painter, const Look& look, const std::vector<QPolygonF>& lines, bool rings) {
    QPainterPath edge;
    if (look.mollweide)
        edge.addEllipse(look.world);
    else
        edge.addRect(look.world);
    painter.save();
    painter.setClipPath(edge);
    for (const double shift : {-360.0, 0.0, 360.0}) {
        for (const QPolygonF& line : lines) {
            QPolygonF out;
            out.reserve(line.size());
            for (const QPointF& p : line)
                out << placed(look, p.x() - look.centre + shift, p.y());
            if (!out.boundingRect().intersects(look.world))
                continue;
            if (rings)
                painter.drawPolygon(out);
            else
                painter.drawPolyline(out);
        }
    }
    painter.restore();
}

QFont mapFont(double pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans")); // not the application's font: a version's map never changes
    font.setPixelSize(std::max(8, qRound(pixels)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void drawSymbol(QPainter& painter, Symbol symbol, const QRect& box) {
    if (symbol == Symbol::Square)
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    else
        painter.drawEllipse(box.adjusted(0, 0, -1, -1));
}

QRect symbolBox(QPointF centre, int radius) {
    const QPoint c = centre.toPoint();
    return {c.x() - radius, c.y() - radius, 2 * radius + 1, 2 * radius + 1};
}

int newQuakeRadius(const Look& look, double magnitude) {
    return std::max(2, qRound((std::round(magnitude) - 1) * scaleOf(look)));
}

// Sea, graticule, land, China and its sea line, and the older quakes: everything the sun shades.
QImage drawGround(const Look& look) {
    const MapData& data = mapData();
    QImage ground(look.size, QImage::Format_RGB32);
    ground.fill(look.background);
    QPainter painter(&ground);
    painter.setPen(QColor(look.coast));
    painter.setBrush(QColor(look.sea));
    if (look.mollweide)
        painter.drawEllipse(look.world.adjusted(0, 0, -1, -1));
    else
        painter.fillRect(look.world, QColor(look.sea));
    std::vector<QPolygonF> graticule;
    for (int lon = -180; lon < 180; lon += 30) {
        graticule.emplace_back();
        for (int lat = -90; lat <= 90; lat += 2)
            graticule.back() << QPointF(lon, lat);
    }
    for (int lat = -60; lat <= 60; lat += 30) {
        graticule.emplace_back();
        for (int lon = -180; lon <= 180; lon += 2)
            graticule.back() << QPointF(lon, lat);
    }
    painter.setPen(QColor(look.graticule));
    drawAround(painter, look, graticule, false);
    painter.setPen(Qt::NoPen); // an outline would draw the cuts at ±180° and at the poles too
    painter.setBrush(QColor(look.land));
    drawAround(painter, look, data.land, true);
    painter.setPen(QColor(look.chinaEdge));
    painter.setBrush(QColor(look.china));
    drawAround(painter, look, data.china, true);
    drawAround(painter, look, data.chinaSea, false);
    painter.setPen(QColor(look.symbolEdge));
    painter.setBrush(QColor(look.older));
    for (size_t i = 0; i < data.quakes.size(); ++i) {
        const int radius = std::max(1, qRound((1 + data.magnitudes[i] - 6.0) * 1.5 * scaleOf(look)));
        drawSymbol(painter, look.symbol, symbolBox(project(look, data.quakes[i].x(), data.quakes[i].y()), radius));
    }
    return ground;
}

// The title and legend, on a transparent picture laid over the shaded map.
QImage drawStrip(const Look& look) {
    QImage strip(look.size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    const double s = scaleOf(look);
    painter.fillRect(look.strip, QColor(look.stripGround));
    painter.setPen(QColor(look.stripText));
    const bool tall = look.strip.height() > 40 * s;
    if (tall) {
        painter.setFont(mapFont(30 * s, true));
        painter.drawText(look.strip.adjusted(0, 0, 0, -look.strip.height() / 3), Qt::AlignCenter,
                         QString::fromLatin1(look.title));
        painter.setFont(mapFont(12 * s));
        painter.drawText(look.strip.adjusted(0, look.strip.height() * 2 / 3 - 6, 0, 0), Qt::AlignCenter,
                         QString::fromLatin1(look.subtitle));
    } else {
        painter.setFont(mapFont(13 * s, true));
        painter.drawText(look.strip.adjusted(int(10 * s), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(look.title) + QStringLiteral("  ·  ") + QString::fromLatin1(look.subtitle));
    }
    // The legend: symbol sizes by magnitude, and the colours by age.
    // In a tall strip at its left; else in a box of its own in the lower left corner, above a strip there.
    const int legendBottom = look.strip.top() > 0 ? look.strip.top() : look.size.height();
    const QRect legend = tall ? QRect(look.strip.x() + int(12 * s), look.strip.y() + int(8 * s), int(170 * s),
                                      look.strip.height() - int(16 * s))
                              : QRect(0, legendBottom - int(62 * s), int(120 * s), int(62 * s));
    if (!tall)
        painter.fillRect(legend, Qt::white);
    painter.setFont(mapFont(10 * s));
    const QRgb ages[2] = {look.newer, look.older};
    const char* ageNames[2] = {"new", "older"};
    for (int i = 0; i < 3; ++i) {
        const double magnitude = 8 - 2 * i;
        const int radius = newQuakeRadius(look, magnitude);
        const QPoint at(legend.x() + int(12 * s), legend.y() + int((10 + 18 * i) * s));
        painter.setBrush(Qt::white);
        QPen edge(QColor(look.symbolEdge));
        painter.setPen(edge);
        drawSymbol(painter, look.symbol, symbolBox(at, radius));
        painter.setPen(QColor(tall ? look.stripText : qRgb(0, 0, 0)));
        painter.drawText(QPoint(at.x() + int(14 * s), at.y() + int(4 * s)), QStringLiteral("M%1").arg(magnitude));
    }
    for (int i = 0; i < 2; ++i) {
        const QPoint at(legend.x() + int(70 * s), legend.y() + int((10 + 18 * i) * s));
        painter.setPen(QColor(look.symbolEdge));
        painter.setBrush(QColor(ages[i]));
        drawSymbol(painter, look.symbol, symbolBox(at, std::max(2, int(5 * s))));
        painter.setPen(QColor(tall ? look.stripText : qRgb(0, 0, 0)));
        painter.drawText(QPoint(at.x() + int(12 * s), at.y() + int(4 * s)), QString::fromLatin1(ageNames[i]));
    }
    if (tall) {
        painter.setFont(mapFont(11 * s));
        painter.setPen(QColor(255, 60, 60));
        painter.drawText(QRect(look.strip.right() - int(200 * s), look.strip.y() + int(40 * s), int(190 * s), int(16 * s)),
                         Qt::AlignRight, QStringLiteral("Shaded: night   Light: day"));
    }
    return strip;
}

// Per pixel of a Mollweide map, what the sun's height needs: sin φ, cos φ cos λ, cos φ sin λ; NaN outside
// the ellipse. Equirectangular maps compute theirs per row and column.
std::vector<std::array<float, 3>> mollweideGeometry(const Look& look) {
    const QRectF w = look.world;
    std::vector<std::array<float, 3>> geometry(size_t(look.size.width()) * look.size.height(),
                                               {std::nanf(""), 0, 0});
    for (int y = 0; y < look.size.height(); ++y) {
        for (int x = 0; x < look.size.width(); ++x) {
            const double nx = (x + 0.5 - w.center().x()) / (w.width() / 2);
            const double ny = (w.center().y() - (y + 0.5)) / (w.height() / 2);
            if (nx * nx + ny * ny >= 1)
                continue;
            const double theta = std::asin(ny);
            const double latitude = std::asin((2 * theta + std::sin(2 * theta)) / pi);
            const double longitude = pi * nx / std::cos(theta) + look.centre * degree;
            geometry[size_t(y) * look.size.width() + x] = {
                float(std::sin(latitude)), float(std::cos(latitude) * std::cos(longitude)),
                float(std::cos(latitude) * std::sin(longitude))};
        }
    }
    return geometry;
}

// What every map of a kind shares, drawn once.
struct Prepared {
    QImage ground;
    QImage strip;
    std::vector<std::array<float, 3>> geometry;
};

const Prepared& prepared(int station) {
    static std::array<Prepared, 4> all;
    static std::array<std::once_flag, 4> once;
    const int index = std::clamp(station, 1, 4) - 1;
    std::call_once(once[index], [index] {
        const Look& look = looks[index];
        all[index] = {drawGround(look), drawStrip(look), look.mollweide ? mollweideGeometry(look) : decltype(Prepared::geometry)()};
    });
    return all[index];
}

// The night side darkened, and a band of twilight where the sun stands less than 8 degrees below the
// horizon. The sun moves west by 15 degrees an hour from noon over Greenwich; in December it stands over 23
// degrees south. Only darkening: the program tells it from a quake symbol by its unchanged hue.
void shade(QImage& map, const Look& look, const Prepared& ready, const QDateTime& time) {
    const double sunLongitude = -15.0 * (time.time().msecsSinceStartOfDay() / 3'600'000.0 - 12) * degree;
    const double declination = -23 * degree;
    const double twilight = std::sin(-8 * degree);
    const double sinD = std::sin(declination);
    const double cosD = std::cos(declination);
    const double cosS = std::cos(sunLongitude);
    const double sinS = std::sin(sunLongitude);
    const QRect w = look.world;
    std::vector<double> hourAngle(look.size.width());
    for (int x = w.left(); x <= w.right(); ++x)
        hourAngle[x] = std::cos(((x - w.x() + 0.5) * 360.0 / w.width() - 180 + look.centre) * degree - sunLongitude);
    for (int y = w.top(); y <= w.bottom(); ++y) {
        const double latitude = (90 - (y - w.y() + 0.5) * 180.0 / w.height()) * degree;
        const double alongSun = std::sin(latitude) * sinD;
        const double acrossSun = std::cos(latitude) * cosD;
        auto* line = reinterpret_cast<QRgb*>(map.scanLine(y));
        for (int x = w.left(); x <= w.right(); ++x) {
            double sunHeight = 0; // the sine of the sun's height
            if (look.mollweide) {
                const auto& g = ready.geometry[size_t(y) * look.size.width() + x];
                if (std::isnan(g[0]))
                    continue;
                sunHeight = g[0] * sinD + cosD * (g[1] * cosS + g[2] * sinS);
            } else {
                sunHeight = alongSun + acrossSun * hourAngle[x];
            }
            const int light = sunHeight > 0 ? 256 : sunHeight > twilight ? 179 : 108;
            if (light < 256)
                line[x] = qRgb(qRed(line[x]) * light >> 8, qGreen(line[x]) * light >> 8, qBlue(line[x]) * light >> 8);
        }
    }
}

} // namespace

QSize worldMapSize(int station) {
    return lookOf(station).size;
}

double quakeMagnitude(int number) {
    const int spot = (number - 1) % quakeSpots + 1; // the same size at the same place: a later quake covers it
    return 4.0 + ((spot * 7) % 40) / 10.0;
}

QRect quakeDot(int station, int number) {
    const Look& look = lookOf(station);
    const QPointF spot = mapData().spots[size_t(number - 1) % quakeSpots];
    return symbolBox(project(look, spot.x(), spot.y()), newQuakeRadius(look, quakeMagnitude(number)));
}

QImage worldMap(int station, int quakes, int minutes) {
    const Look& look = lookOf(station);
    const Prepared& ready = prepared(station);
    QImage map = ready.ground.copy();
    const QDateTime time = QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC).addSecs(minutes * 60LL);
    shade(map, look, ready, time);
    QPainter painter(&map);
    painter.drawImage(0, 0, ready.strip);
    // A day of quakes fills every place once: the day's in their own colour, the day before's in another,
    // so that at the turn of the day the day's quakes change colour together, as the stations' do.
    painter.setPen(QColor(look.symbolEdge));
    const int today = (quakes - 1) / quakeSpots;
    for (int n = std::max(1, quakes - quakeSpots + 1); n <= quakes; ++n) {
        painter.setBrush(QColor((n - 1) / quakeSpots == today ? look.newer : look.yesterday));
        drawSymbol(painter, look.symbol, quakeDot(station, n));
    }
    painter.setFont(mapFont(11 * scaleOf(look)));
    painter.setPen(QColor(look.timeText));
    painter.drawText(look.timeBox, Qt::AlignRight | Qt::AlignVCenter,
                     time.toString(QStringLiteral("'Map drawn' yyyy-MM-dd hh:mm 'UTC'")));
    painter.end();
    return map;
}

} // namespace velmora::sim
