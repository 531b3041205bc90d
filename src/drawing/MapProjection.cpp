#include "drawing/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

constexpr double degree = std::numbers::pi / 180;

// Longitude east of the central meridian, in [-180, 180).
double offsetFrom(double longitude, double centralMeridian) {
    const double offset = std::fmod(longitude - centralMeridian + 180, 360);
    return (offset < 0 ? offset + 360 : offset) - 180;
}

// Mollweide's auxiliary angle: 2θ + sin 2θ = π sin φ, by Newton's method.
double mollweideAngle(double latitude) {
    if (std::abs(latitude) >= 90 - 1e-9)
        return std::copysign(std::numbers::pi / 2, latitude);
    const double target = std::numbers::pi * std::sin(latitude * degree);
    double theta = latitude * degree;
    for (int i = 0; i < 30; ++i) {
        const double step = (2 * theta + std::sin(2 * theta) - target) / (2 + 2 * std::cos(2 * theta));
        theta -= step;
        if (std::abs(step) < 1e-10)
            break;
    }
    return theta;
}

// The pixel for a longitude already taken relative to the central meridian; past ±180 it lies outside the
// world's outline, where the clip removes it.
QPointF projectOffset(const MapFrame& frame, double latitude, double offset) {
    const QRectF& w = frame.world;
    if (frame.projection == Projection::Equirectangular)
        return {w.left() + (offset + 180) / 360 * w.width(), w.top() + (90 - latitude) / 180 * w.height()};
    const double theta = mollweideAngle(latitude);
    return {w.center().x() + w.width() / 2 * (offset / 180) * std::cos(theta),
            w.center().y() - w.height() / 2 * std::sin(theta)};
}

// Offsets from the central meridian that run on without jumps, so that an outline crossing the map's edge
// meridian stays one piece.
QList<QPointF> unwrapped(const QPolygonF& outline, double centralMeridian) {
    QList<QPointF> points;
    points.reserve(outline.size());
    for (const QPointF& p : outline) {
        double offset = offsetFrom(p.x(), centralMeridian);
        if (!points.isEmpty()) {
            const double previous = points.last().x();
            offset = previous + offsetFrom(offset - previous, 0);
        }
        points << QPointF(offset, p.y());
    }
    return points;
}

// Edges longer than two degrees get points between, so that they follow the projection's curves.
void addDensified(QPolygonF& out, const MapFrame& frame, QPointF from, QPointF to, double shift) {
    const int steps = std::max(1, int(std::ceil(std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 2)));
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = from + (to - from) * (double(i) / steps);
        out << projectOffset(frame, p.y(), p.x() + shift);
    }
}

// The pole a ring round a pole encloses: the one it touches, else the one on its side of the equator.
double poleOf(const QPolygonF& ring) {
    double sum = 0;
    for (const QPointF& p : ring) {
        if (std::abs(p.y()) >= 90 - 1e-9)
            return p.y() < 0 ? -90 : 90;
        sum += p.y();
    }
    return sum < 0 ? -90 : 90;
}

} // namespace

QPointF project(const MapFrame& frame, double latitude, double longitude) {
    return projectOffset(frame, latitude, offsetFrom(longitude, frame.centralMeridian));
}

QPainterPath worldShape(const MapFrame& frame) {
    QPainterPath shape;
    if (frame.projection == Projection::Mollweide)
        shape.addEllipse(frame.world);
    else
        shape.addRect(frame.world);
    return shape;
}

QPainterPath projectedOutlines(const MapFrame& frame, const QList<QPolygonF>& outlines, bool closed) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& outline : outlines) {
        if (outline.size() < 2)
            continue;
        QList<QPointF> points = unwrapped(outline, frame.centralMeridian);
        if (closed && std::abs(points.last().x() - points.first().x()) > 180) {
            points << QPointF(points.last().x(), poleOf(outline)) << QPointF(points.first().x(), poleOf(outline));
        }
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](QPointF a, QPointF b) { return a.x() < b.x(); });
        for (double shift : {-360.0, 0.0, 360.0}) {
            if (high->x() + shift < -180 || low->x() + shift > 180)
                continue;
            QPolygonF projected{projectOffset(frame, points.first().y(), points.first().x() + shift)};
            for (qsizetype i = 1; i < points.size(); ++i)
                addDensified(projected, frame, points[i - 1], points[i], shift);
            if (closed)
                path.addPolygon(projected), path.closeSubpath();
            else
                path.addPolygon(projected);
        }
    }
    return path;
}

QPainterPath graticule(const MapFrame& frame, double step) {
    QPainterPath path;
    for (double longitude = -180; longitude < 180; longitude += step) {
        const double offset = offsetFrom(longitude, frame.centralMeridian);
        if (std::abs(offset) > 179.9)
            continue; // the outline draws it
        QPolygonF meridian;
        for (double latitude = -90; latitude <= 90; latitude += 2)
            meridian << projectOffset(frame, latitude, offset);
        path.addPolygon(meridian);
    }
    for (double latitude = -90 + step; latitude < 90; latitude += step) {
        QPolygonF parallel;
        for (double offset = -180; offset <= 180; offset += 2)
            parallel << projectOffset(frame, latitude, offset);
        path.addPolygon(parallel);
    }
    return path;
}

} // namespace velmora
