#include "live/LiveQuakeMap.h"

#include "feeds/PlaceNames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace velmora {

namespace {

constexpr double centreLongitude = 150;
const QRectF worldDegrees(-180, -62, 360, 142);
const QRectF chinaDegrees(70 - centreLongitude, 15, 70, 40);
const QRectF insetDegrees(105 - centreLongitude, 2, 20, 23);

const QColor sea(0xd3, 0xe4, 0xf4);
const QColor land(0xf1, 0xee, 0xe4);
const QColor chinaLand(0xfb, 0xf0, 0xc8);
const QColor border(0x86, 0x86, 0x86);
const QColor provinceLine(0xc8, 0xa4, 0x6c);
const QColor seaLine(0x3a, 0x5f, 0x9a);
const QColor ageColours[] = {QColor(0xd7, 0x19, 0x1c), QColor(0xf4, 0x6d, 0x23), QColor(0xe8, 0xb2, 0x1e),
                             QColor(0x4f, 0x8f, 0xc0)};
const char* const ageNames[] = {"1小时内", "1天内", "3天内", "7天内"};

double east(double lon) {
    double x = std::fmod(lon - centreLongitude + 540.0, 360.0) - 180.0;
    return x;
}

// A ring or line in map degrees, unwrapped so that it never jumps across the map's edge.
QPolygonF unwrapped(const float* points, qsizetype count) {
    QPolygonF polygon;
    polygon.reserve(count / 2);
    double previous = 0;
    for (qsizetype i = 0; i + 1 < count; i += 2) {
        double x = east(points[i]);
        if (i > 0) {
            while (x - previous > 180)
                x -= 360;
            while (previous - x > 180)
                x += 360;
        }
        polygon << QPointF(x, points[i + 1]);
        previous = x;
    }
    return polygon;
}

QList<QPolygonF> polygonsFrom(const QJsonArray& list) {
    QList<QPolygonF> polygons;
    for (const QJsonValue& v : list) {
        const QJsonArray a = v.toArray();
        QVector<float> points;
        for (const QJsonValue& p : a)
            points << float(p.toDouble() / 100);
        polygons << unwrapped(points.constData(), points.size());
    }
    return polygons;
}

// Draws the path, and again a world to the left or right where it crosses the map's edge.
void drawWrapped(QPainter& painter, const QPainterPath& path, const QTransform& toPixels) {
    const QRectF bounds = path.boundingRect();
    for (double shift : {0.0, -360.0, 360.0}) {
        if (shift < 0 && bounds.right() <= 180)
            continue;
        if (shift > 0 && bounds.left() >= -180)
            continue;
        painter.setTransform(QTransform::fromTranslate(shift, 0) * toPixels);
        painter.drawPath(path);
    }
    painter.resetTransform();
}

QPainterPath pathOf(const QList<QVector<float>>& rings) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const QVector<float>& ring : rings)
        path.addPolygon(unwrapped(ring.constData(), ring.size()));
    return path;
}

} // namespace

QPointF LiveQuakeMap::Frame::toPixels(double lon, double lat) const {
    const double x = east(lon);
    return {pixels.left() + (x - degrees.left()) / degrees.width() * pixels.width(),
            pixels.bottom() - (lat - degrees.top()) / degrees.height() * pixels.height()};
}

LiveQuakeMap::LiveQuakeMap(std::function<const PlaceNames&()> outlines, const QString& chinaSeaPath, QWidget* parent)
    : QWidget(parent), outlines(std::move(outlines)) {
    setObjectName(QStringLiteral("LiveQuakeMap"));
    setAccessibleName(QStringLiteral("地震分布图"));
    setMinimumSize(240, 140);
    QFile file(chinaSeaPath);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        seaLines = polygonsFrom(root.value(QStringLiteral("lines")).toArray());
        islands = polygonsFrom(root.value(QStringLiteral("islands")).toArray());
    }
}

int LiveQuakeMap::ageClass(const QDateTime& time, const QDateTime& now) {
    const qint64 hours = time.secsTo(now) / 3600;
    return time.secsTo(now) < 3600 ? 0 : hours < 24 ? 1 : hours < 72 ? 2 : 3;
}

double LiveQuakeMap::radiusOf(double magnitude) {
    return magnitude == magnitude ? std::clamp((magnitude - 1.5) * 1.7, 2.0, 14.0) : 2.0;
}

void LiveQuakeMap::setQuakes(const QList<Quake>& list, const QDateTime& at, const QDateTime& lastLooked) {
    quakes = list;
    now = at;
    looked = lastLooked;
    update();
}

void LiveQuakeMap::setSelected(qint64 id) {
    if (id == selected)
        return;
    selected = id;
    update();
}

void LiveQuakeMap::setView(View view) {
    if (view == shownView)
        return;
    shownView = view;
    background = QPixmap();
    update();
}

LiveQuakeMap::Frame LiveQuakeMap::mainFrame() const {
    const QRectF degrees = shownView == View::World ? worldDegrees : chinaDegrees;
    // Equal degrees both ways, centred in the widget.
    const double scale = std::min(width() / degrees.width(), height() / degrees.height());
    const QSizeF size(degrees.width() * scale, degrees.height() * scale);
    const QPointF corner((width() - size.width()) / 2, (height() - size.height()) / 2);
    return {degrees, QRectF(corner, size)};
}

void LiveQuakeMap::drawMap(QPainter& painter, const Frame& frame, bool withProvinces) const {
    const PlaceNames& places = outlines();
    const QRectF& d = frame.degrees;
    const QTransform toPixels = QTransform::fromTranslate(-d.left(), -d.top())
                                * QTransform::fromScale(frame.pixels.width() / d.width(), -frame.pixels.height() / d.height())
                                * QTransform::fromTranslate(frame.pixels.left(), frame.pixels.bottom());
    painter.save();
    painter.setClipRect(frame.pixels);
    painter.fillRect(frame.pixels, sea);
    QPen borderPen(border, 0.6);
    borderPen.setCosmetic(true);
    painter.setPen(borderPen);
    // The world, then China's view over its window, then China itself, so that China's outline is its own.
    for (const PlaceNames::Area& a : places.worldAreas()) {
        if (a.china)
            continue;
        painter.setBrush(land);
        drawWrapped(painter, pathOf(a.rings), toPixels);
    }
    for (bool china : {false, true})
        for (const PlaceNames::Area& a : places.regionalAreas()) {
            if (a.china != china)
                continue;
            painter.setBrush(china ? chinaLand : land);
            drawWrapped(painter, pathOf(a.rings), toPixels);
        }
    if (withProvinces) {
        QPen provincePen(provinceLine, 0.5);
        provincePen.setCosmetic(true);
        painter.setPen(provincePen);
        painter.setBrush(Qt::NoBrush);
        for (const PlaceNames::Area& a : places.provinceAreas())
            drawWrapped(painter, pathOf(a.rings), toPixels);
        painter.setPen(borderPen);
        for (const PlaceNames::Area& a : places.regionalAreas())
            if (a.china)
                drawWrapped(painter, pathOf(a.rings), toPixels);
    }
    QPen linePen(seaLine, 1.2, Qt::DashLine);
    linePen.setCosmetic(true);
    painter.setPen(linePen);
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& line : seaLines) {
        QPainterPath path;
        path.addPolygon(line);
        drawWrapped(painter, path, toPixels);
    }
    painter.setPen(QPen(seaLine, 0.5));
    painter.setBrush(chinaLand);
    for (const QPolygonF& island : islands) {
        QPainterPath path;
        path.addPolygon(island);
        drawWrapped(painter, path, toPixels);
    }
    painter.restore();
}

void LiveQuakeMap::drawInset(QPainter& painter) const {
    const Frame main = mainFrame();
    const double h = main.pixels.height() * 0.36;
    const double w = h * insetDegrees.width() / insetDegrees.height();
    const QRectF box(main.pixels.right() - w - 4, main.pixels.bottom() - h - 4, w, h);
    drawMap(painter, {insetDegrees, box}, false);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    QFont font = painter.font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 2));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box.adjusted(0, 0, -3, -2), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("南海诸岛"));
}

void LiveQuakeMap::resizeEvent(QResizeEvent* event) {
    background = QPixmap();
    QWidget::resizeEvent(event);
}

void LiveQuakeMap::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    if (background.isNull()) {
        background = QPixmap(size() * ratio);
        background.setDevicePixelRatio(ratio);
        background.fill(palette().window().color());
        QPainter p(&background);
        p.setRenderHint(QPainter::Antialiasing);
        drawMap(p, mainFrame(), shownView == View::China);
        if (shownView == View::China)
            drawInset(p);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background);
    painter.setRenderHint(QPainter::Antialiasing);
    drawQuakes(painter, mainFrame());
    drawLegend(painter);
}

// Radii in half pixels; drawn once a size and age.
const QPixmap& LiveQuakeMap::symbol(int age, double radius, qreal ratio) const {
    const int halves = int(std::lround(radius * 2));
    const int key = halves * 4 + age;
    auto it = symbols.find(key);
    if (it != symbols.end())
        return *it;
    const double r = halves / 2.0;
    const int side = int(std::ceil(2 * r + 3));
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 0.6));
    p.setBrush(ageColours[age]);
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    return *symbols.insert(key, pixmap);
}

void LiveQuakeMap::drawQuakes(QPainter& painter, const Frame& frame) const {
    painter.save();
    painter.setClipRect(frame.pixels);
    const qreal ratio = devicePixelRatioF();
    // Oldest first, so that the newest lie on top.
    for (int i = int(quakes.size()) - 1; i >= 0; --i) {
        const Quake& q = quakes[i];
        const QPointF at = frame.toPixels(q.longitude, q.latitude);
        if (!q.isQuake) {
            painter.setPen(QPen(QColor(90, 90, 90), 1.5));
            painter.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
            painter.drawLine(at + QPointF(-3, 3), at + QPointF(3, -3));
            continue;
        }
        const double r = radiusOf(q.magnitude);
        const QPixmap& disc = symbol(ageClass(q.time, now), r, ratio);
        const double half = disc.width() / ratio / 2.0;
        painter.drawPixmap(QPointF(at.x() - half, at.y() - half), disc);
        if (looked.isValid() && q.time > looked) {
            painter.setPen(QPen(ageColours[0], 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, r + 4, r + 4);
        }
    }
    for (const Quake& q : quakes)
        if (q.id == selected) {
            const QPointF at = frame.toPixels(q.longitude, q.latitude);
            const double r = radiusOf(q.magnitude) + 6;
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, r, r);
            painter.drawLine(at - QPointF(r + 6, 0), at - QPointF(r - 3, 0));
            painter.drawLine(at + QPointF(r - 3, 0), at + QPointF(r + 6, 0));
            painter.drawLine(at - QPointF(0, r + 6), at - QPointF(0, r - 3));
            painter.drawLine(at + QPointF(0, r - 3), at + QPointF(0, r + 6));
        }
    painter.restore();
}

void LiveQuakeMap::drawLegend(QPainter& painter) const {
    const Frame frame = mainFrame();
    QFont font = painter.font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1.5));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    double x = frame.pixels.left() + 4;
    const double y = frame.pixels.top() + 4;
    const double rowHeight = metrics.height();
    double width = 8;
    for (const char* name : ageNames)
        width += 14 + metrics.horizontalAdvance(QString::fromUtf8(name)) + 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(QRectF(x, y, width, rowHeight + 4));
    x += 4;
    for (int i = 0; i < 4; ++i) {
        painter.setPen(QPen(QColor(60, 60, 60), 0.6));
        painter.setBrush(ageColours[i]);
        painter.drawEllipse(QPointF(x + 5, y + 2 + rowHeight / 2), 4, 4);
        painter.setPen(Qt::black);
        const QString name = QString::fromUtf8(ageNames[i]);
        painter.drawText(QPointF(x + 12, y + 2 + metrics.ascent()), name);
        x += 14 + metrics.horizontalAdvance(name) + 6;
    }
}

QPoint LiveQuakeMap::positionOf(qint64 id) const {
    const Frame frame = mainFrame();
    for (const Quake& q : quakes)
        if (q.id == id) {
            const QPointF at = frame.toPixels(q.longitude, q.latitude);
            return frame.pixels.contains(at) ? at.toPoint() : QPoint(-1, -1);
        }
    return {-1, -1};
}

void LiveQuakeMap::mousePressEvent(QMouseEvent* event) {
    const Frame frame = mainFrame();
    qint64 best = 0;
    double bestDistance = 1e9;
    for (const Quake& q : quakes) {
        const QPointF at = frame.toPixels(q.longitude, q.latitude);
        const double d = std::hypot(at.x() - event->position().x(), at.y() - event->position().y());
        if (d <= radiusOf(q.magnitude) + 4 && d < bestDistance) {
            bestDistance = d;
            best = q.id;
        }
    }
    if (best)
        Q_EMIT quakeClicked(best);
    QWidget::mousePressEvent(event);
}

} // namespace velmora
