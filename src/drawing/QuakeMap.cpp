#include "drawing/QuakeMap.h"

#include "drawing/DrawingFont.h"
#include "drawing/GifEncoding.h"
#include "drawing/WorldOutlines.h"
#include "feeds/EventKind.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

struct AgeClass {
    qint64 seconds; // up to this age
    QRgb colour;
    const char16_t* label;
};

struct SizePoint {
    double magnitude;
    double radius;
};

// The three manners differ only in these values.
struct Manner {
    Projection projection;
    QSize size;
    QRectF world;
    double centralMeridian;
    std::optional<Source> source; // none: every source (the caller gives one report a quake)
    double leastMagnitude;
    std::array<AgeClass, 4> ages; // the last one's age is the time window
    std::array<SizePoint, 4> sizes;
    bool steppedSizes; // radius of the highest step reached, else linear between the points
    QRgb background, sea, land, border, graticule;
    bool nightShade;
    bool legend; // drawn into the map; the other tabs lay their own legend pictures over the map
    const char16_t* caption;
    const char* format;
};

constexpr qint64 hour = 3600, day = 24 * hour;
// China's outline and the South China Sea line, a shade darker than the other borders so the line reads.
constexpr QRgb chinaLine = qRgb(96, 96, 96);
const QColor nightColour(10, 20, 70, 55);

// A colour under the night's shade, as the painter blends it; the GIF keeps these exactly too.
QRgb shaded(QRgb colour) {
    const auto mix = [](int under, int over) { return (over * nightColour.alpha() + under * (255 - nightColour.alpha())) / 255; };
    return qRgb(mix(qRed(colour), nightColour.red()), mix(qGreen(colour), nightColour.green()),
                mix(qBlue(colour), nightColour.blue()));
}

// The tabs' legend pictures hold the colours and sizes of the IRIS and USGS manners. The IRIS tab writes its
// labels in white over the map, so its sea and land are darker.
const std::array<Manner, 3> manners{{
    {Projection::Equirectangular, {816, 436}, {0, 0, 816, 436}, 160, std::nullopt, 4,
     {{{day, qRgb(230, 0, 0), u"今天"},
       {2 * day, qRgb(255, 150, 0), u"昨天"},
       {14 * day, qRgb(250, 230, 0), u"两周内"},
       {30 * day, qRgb(140, 140, 140), u"一月内"}}},
     {{{4, 3}, {6, 5.5}, {8, 8}, {10, 10.5}}}, false,
     qRgb(255, 255, 255), qRgb(104, 144, 192), qRgb(182, 176, 146), qRgb(112, 108, 90), qRgb(126, 162, 206), true,
     false, u"据 USGS、EMSC、CENC、GEOFON 数据绘制", "gif"},
    {Projection::Mollweide, {816, 436}, {8, 18, 800, 400}, 150, Source::Usgs, 2.5,
     {{{hour, qRgb(230, 0, 0), u"一小时内"},
       {day, qRgb(30, 90, 230), u"一天内"},
       {7 * day, qRgb(250, 210, 0), u"一周内"},
       {7 * day, qRgb(250, 210, 0), u"一周内"}}},
     {{{2.5, 3}, {5, 5}, {7, 7}, {7, 7}}}, true,
     qRgb(255, 255, 255), qRgb(204, 224, 245), qRgb(245, 242, 230), qRgb(150, 150, 140), qRgb(178, 200, 228), false,
     false, u"据 USGS 数据绘制", "gif"},
    {Projection::Equirectangular, {816, 436}, {0, 0, 816, 436}, 0, Source::Emsc, 2,
     {{{hour, qRgb(230, 0, 0), u"1小时内"},
       {6 * hour, qRgb(255, 140, 0), u"6小时内"},
       {day, qRgb(250, 220, 0), u"1天内"},
       {2 * day, qRgb(255, 255, 255), u"2天内"}}},
     {{{2, 2}, {4, 3.5}, {6, 6}, {8, 9}}}, false,
     qRgb(255, 255, 255), qRgb(170, 205, 235), qRgb(214, 226, 190), qRgb(130, 140, 120), qRgb(150, 188, 222), false,
     true, u"据 EMSC 数据绘制", "jpeg"},
}};

const Manner& mannerOf(MapManner manner) {
    return manners[size_t(manner)];
}

double radiusFor(const Manner& m, double magnitude) {
    if (m.steppedSizes) {
        double radius = m.sizes.front().radius;
        for (const SizePoint& p : m.sizes)
            if (magnitude >= p.magnitude)
                radius = p.radius;
        return radius;
    }
    if (magnitude <= m.sizes.front().magnitude)
        return m.sizes.front().radius;
    for (size_t i = 1; i < m.sizes.size(); ++i)
        if (magnitude <= m.sizes[i].magnitude) {
            const SizePoint a = m.sizes[i - 1], b = m.sizes[i];
            return a.radius + (b.radius - a.radius) * (magnitude - a.magnitude) / (b.magnitude - a.magnitude);
        }
    return m.sizes.back().radius;
}

QDateTime toMinute(const QDateTime& now) {
    const QDateTime utc = now.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), utc.time().minute()), Qt::UTC);
}

// The world without quakes, drawn once per manner: sea, land, China, the South China Sea line, graticule.
QImage drawBase(const Manner& m) {
    QImage image(m.size, QImage::Format_RGB32);
    image.fill(m.background);
    const MapFrame frame{m.projection, m.world, m.centralMeridian};
    const QPainterPath world = worldShape(frame);
    QPainter p(&image);
    p.fillPath(world, QColor(m.sea));
    p.setClipPath(world);
    p.strokePath(graticule(frame, 30), QPen(QColor(m.graticule), 0));
    const WorldOutlines& outlines = worldOutlines();
    QPainterPath land;
    for (const QList<QPolygonF>& country : outlines.countries)
        land.addPath(projectedOutlines(frame, country, true));
    const QPainterPath china = projectedOutlines(frame, outlines.china, true);
    p.fillPath(land, QColor(m.land));
    p.fillPath(china, QColor(m.land));
    p.strokePath(land, QPen(QColor(m.border), 0));
    p.strokePath(china, QPen(QColor(chinaLine), 0));
    const QColor line(chinaLine);
    p.strokePath(projectedOutlines(frame, outlines.line, false), QPen(line, 1.5));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    for (const QPointF& island : outlines.islands)
        p.drawRect(QRectF(project(frame, island.y(), island.x()) - QPointF(0.5, 0.5), QSizeF(1, 1)));
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(m.border), 1));
    p.drawPath(world);
    return image;
}

const QImage& baseOf(MapManner manner) {
    static QMutex mutex;
    static std::array<QImage, 3> bases;
    const QMutexLocker lock(&mutex);
    QImage& base = bases[size_t(manner)];
    if (base.isNull())
        base = drawBase(mannerOf(manner));
    return base;
}

// Where the sun stands overhead at this moment (latitude, longitude), to a fraction of a degree.
QPointF subsolarPoint(const QDateTime& utc) {
    const double dayOfYear = utc.date().dayOfYear();
    const double b = 2 * std::numbers::pi * (dayOfYear - 81) / 364;
    const double equationOfTime = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b); // minutes
    const double declination = -23.44 * std::cos(2 * std::numbers::pi / 365 * (dayOfYear + 10));
    const double hours = utc.time().msecsSinceStartOfDay() / 3.6e6 + equationOfTime / 60;
    return {declination, -(hours - 12) * 15};
}

// The night side: below the terminator in the summer half's opposite hemisphere, closed along that pole.
QPainterPath nightSide(const MapFrame& frame, const QDateTime& utc) {
    const QPointF sun = subsolarPoint(utc);
    constexpr double degree = std::numbers::pi / 180;
    const double declination = std::abs(sun.x()) < 0.1 ? std::copysign(0.1, sun.x()) : sun.x();
    QPolygonF night;
    for (double longitude = -180; longitude <= 180; longitude += 2) {
        const double latitude =
            std::atan(-std::cos((longitude - sun.y()) * degree) / std::tan(declination * degree)) / degree;
        night << QPointF(longitude, latitude);
    }
    const double pole = declination > 0 ? -90 : 90;
    night << QPointF(180, pole) << QPointF(-180, pole);
    return projectedOutlines(frame, {night}, true);
}

void drawSymbol(QPainter& p, const QuakeSymbol& s) {
    p.setPen(QPen(Qt::black, 1));
    if (!s.magnitudeKnown) { // crisp, on whole pixels, as in the legend
        const bool smooth = p.testRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        const int half = int(s.radius / 2);
        p.drawRect(QRect(s.centre.toPoint() - QPoint(half, half), QSize(2 * half, 2 * half)));
        p.setRenderHint(QPainter::Antialiasing, smooth);
        return;
    }
    p.setBrush(s.colour);
    p.drawEllipse(s.centre, s.radius, s.radius);
}

QString timeText(const QDateTime& minute) {
    return QStringLiteral("数据时间 ") + minute.toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
           + QStringLiteral("（北京时间）");
}

// Caption and time at the picture's lower right, on a pale box where they lie over the map.
void drawCaption(QPainter& p, const Manner& m, const QDateTime& minute) {
    const QStringList lines{QString::fromUtf16(m.caption), timeText(minute)};
    p.setFont(drawingFont(12));
    const QFontMetrics metrics(p.font());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const QRect box(m.size.width() - width - 10, m.size.height() - 2 * lineHeight - 8, width + 8, 2 * lineHeight + 4);
    if (m.projection == Projection::Equirectangular)
        p.fillRect(box, QColor(255, 255, 255, 200));
    p.setPen(QColor(40, 40, 40));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRect(box.left() + 4, box.top() + 2 + i * lineHeight, width, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, lines[i]);
}

// The colours by age and the sizes by magnitude, in a box at the lower left.
void drawLegend(QPainter& p, const Manner& m) {
    p.setFont(drawingFont(11));
    const QFontMetrics metrics(p.font());
    const int row = 18;
    const QRect box(4, m.size.height() - 2 * row - 10, 4 * 62 + 8, 2 * row + 6);
    p.fillRect(box, QColor(255, 255, 255, 215));
    p.setPen(QColor(120, 120, 120));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    for (int i = 0; i < 4; ++i) {
        const QPointF centre(box.left() + 12 + i * 62, box.top() + 3 + row / 2.0);
        drawSymbol(p, {centre, 4.5, QColor(m.ages[i].colour), true});
        p.setPen(Qt::black);
        p.drawText(QRectF(centre.x() + 8, centre.y() - row / 2.0, 54, row), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf16(m.ages[i].label));
    }
    for (int i = 0; i < 4; ++i) {
        const double magnitude = m.sizes[i].magnitude;
        const QPointF centre(box.left() + 12 + i * 62, box.top() + 3 + row * 1.5);
        drawSymbol(p, {centre, std::min(radiusFor(m, magnitude), 8.0), QColor(m.ages[2].colour), true});
        p.setPen(Qt::black);
        p.drawText(QRectF(centre.x() + 12, centre.y() - row / 2.0, 50, row), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1级").arg(magnitude));
    }
}

} // namespace

QSize mapSize(MapManner manner) {
    return mannerOf(manner).size;
}

MapFrame mapFrame(MapManner manner) {
    const Manner& m = mannerOf(manner);
    return {m.projection, m.world, m.centralMeridian};
}

const char* mapFormat(MapManner manner) {
    return mannerOf(manner).format;
}

std::optional<QuakeSymbol> quakeSymbol(MapManner manner, const QuakeEvent& event, const QDateTime& now) {
    const Manner& m = mannerOf(manner);
    // A blast, a volcanic event, a landslide… is no quake: never drawn as one.
    if ((m.source && event.source != *m.source) || event.status == QuakeStatus::Deleted || !event.time.isValid()
        || !isQuakeReport(event)
        || (event.hasMagnitude() && event.magnitude < m.leastMagnitude))
        return std::nullopt;
    const qint64 age = std::max<qint64>(0, event.time.secsTo(toMinute(now)));
    const auto ageClass =
        std::find_if(m.ages.begin(), m.ages.end(), [age](const AgeClass& a) { return age <= a.seconds; });
    if (ageClass == m.ages.end())
        return std::nullopt;
    QuakeSymbol symbol;
    symbol.centre = project(mapFrame(manner), event.latitude, event.longitude);
    symbol.colour = QColor(ageClass->colour);
    symbol.magnitudeKnown = event.hasMagnitude();
    symbol.radius = symbol.magnitudeKnown ? radiusFor(m, event.magnitude) : 8;
    return symbol;
}

QImage drawQuakeMapImage(MapManner manner, const QList<QuakeEvent>& events, const QDateTime& now) {
    const Manner& m = mannerOf(manner);
    const QDateTime minute = toMinute(now);
    QImage image = baseOf(manner).copy();
    QPainter p(&image);
    if (m.nightShade) {
        p.setClipPath(worldShape(mapFrame(manner)));
        p.fillPath(nightSide(mapFrame(manner), minute), nightColour);
        p.setClipping(false);
    }
    // Oldest first, so that the newest lie on top; the order of the list does not matter.
    QList<const QuakeEvent*> drawn;
    drawn.reserve(events.size());
    for (const QuakeEvent& e : events)
        drawn << &e;
    std::sort(drawn.begin(), drawn.end(), [](const QuakeEvent* a, const QuakeEvent* b) {
        return std::tie(a->time, a->source, a->id) < std::tie(b->time, b->source, b->id);
    });
    p.setRenderHint(QPainter::Antialiasing);
    for (const QuakeEvent* e : drawn)
        if (const auto symbol = quakeSymbol(manner, *e, minute))
            drawSymbol(p, *symbol);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m.legend)
        drawLegend(p, m);
    drawCaption(p, m, minute);
    return image;
}

QByteArray encodeMap(MapManner manner, const QImage& picture) {
    const Manner& m = mannerOf(manner);
    if (qstrcmp(m.format, "gif") == 0) {
        QList<QRgb> keys{m.background, m.sea, m.land, m.border, m.graticule, chinaLine, qRgb(0, 0, 0), qRgb(40, 40, 40)};
        for (const AgeClass& a : m.ages)
            keys << a.colour;
        if (m.nightShade)
            for (QRgb day : {m.sea, m.land, m.border, m.graticule, chinaLine})
                keys << shaded(day);
        return encodeGif(picture, keys);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, m.format);
    writer.setQuality(90);
    return writer.write(picture) ? bytes : QByteArray();
}

QByteArray drawQuakeMap(MapManner manner, const QList<QuakeEvent>& events, const QDateTime& now) {
    return encodeMap(manner, drawQuakeMapImage(manner, events, now));
}

} // namespace velmora
