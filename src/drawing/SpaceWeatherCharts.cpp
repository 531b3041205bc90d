#include "drawing/SpaceWeatherCharts.h"

#include "drawing/DrawingFont.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace velmora {

namespace {

enum class Ticks {
    Days,       // every day
    HalfMonths, // the 1st and the 16th
    Years,      // every five years, a short tick each year
};

struct Mark {
    double value;
    const char16_t* label;
};

// The three charts differ only in these values.
struct Chart {
    QSize size;
    const char16_t* title;
    const char16_t* valueName;
    const char16_t* timeName;
    qint64 spanDays;
    Ticks ticks;
    qint64 gapSeconds; // points further apart are not joined
    QRgb line;
    bool smoothed;
    std::array<Mark, 2> marks; // dashed levels; a null label for none
    bool fromZero;             // the value axis starts at 0
};

const std::array<Chart, 3> charts{{
    {{615, 443}, u"地磁暴环电流指数 Dst（最近7天，每小时）", u"Dst（nT）", u"日期（北京时间）", 7, Ticks::Days,
     3 * 3600, qRgb(20, 80, 200), false, {{{-50, u"中等磁暴 −50"}, {-100, u"强磁暴 −100"}}}, false},
    {{671, 478}, u"太阳黑子数（月均值，近25年）", u"太阳黑子数", u"年份", qint64(25 * 365.25), Ticks::Years,
     62 * 86400, qRgb(120, 140, 170), true, {{{0, nullptr}, {0, nullptr}}}, true},
    {{673, 455}, u"太阳10.7厘米射电流量 F10.7（最近90天，每日）", u"F10.7（sfu）", u"日期（北京时间）", 90,
     Ticks::HalfMonths, 3 * 86400, qRgb(210, 90, 20), false, {{{0, nullptr}, {0, nullptr}}}, false},
}};

constexpr int beijingOffset = 8 * 3600;

// A step of 1, 2 or 5 times a power of ten that cuts the range into about `count` pieces.
double niceStep(double range, int count) {
    const double raw = range / count;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

struct Axis {
    double low, high, step;
};

Axis valueAxis(const Chart& c, const QList<SpaceWeatherPoint>& points) {
    double low = c.fromZero ? 0 : std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const SpaceWeatherPoint& p : points)
        low = std::min(low, p.value), high = std::max(high, p.value);
    for (const Mark& mark : c.marks)
        if (mark.label)
            low = std::min(low, mark.value), high = std::max(high, 0.0);
    if (points.isEmpty())
        low = c.fromZero ? 0 : -100, high = 100;
    if (high - low < 1)
        high = low + 1;
    const double step = niceStep(high - low, 6);
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

// Local midnights (Beijing time) at which the time axis has a labelled tick, with their labels; and the
// unlabelled short ticks.
void timeTicks(const Chart& c, const QDateTime& from, const QDateTime& to, QList<std::pair<QDateTime, QString>>& labelled,
               QList<QDateTime>& small) {
    const QDate first = from.toOffsetFromUtc(beijingOffset).date();
    const QDate last = to.toOffsetFromUtc(beijingOffset).date();
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QDateTime at(d, QTime(0, 0), Qt::OffsetFromUTC, beijingOffset);
        if (at < from || at > to)
            continue;
        switch (c.ticks) {
        case Ticks::Days:
            labelled << std::pair{at, d.toString(QStringLiteral("MM-dd"))};
            break;
        case Ticks::HalfMonths:
            if (d.day() == 1 || d.day() == 16)
                labelled << std::pair{at, d.toString(QStringLiteral("MM-dd"))};
            else
                small << at;
            break;
        case Ticks::Years:
            if (d.dayOfYear() == 1 && d.year() % 5 == 0)
                labelled << std::pair{at, QString::number(d.year())};
            else if (d.dayOfYear() == 1)
                small << at;
            break;
        }
    }
}

QString dataTimeText(const QDateTime& dataTime) {
    return QStringLiteral("数据时间 ")
           + dataTime.toOffsetFromUtc(beijingOffset).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
           + QStringLiteral("（北京时间）  数据：NOAA SWPC");
}

// The series as lines, broken where points lie further apart than the chart's gap.
QPainterPath seriesPath(const QList<SpaceWeatherPoint>& points, qint64 gapSeconds,
                        const std::function<QPointF(const SpaceWeatherPoint&)>& place) {
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0 || points[i - 1].time.secsTo(points[i].time) > gapSeconds)
            path.moveTo(place(points[i]));
        else
            path.lineTo(place(points[i]));
    }
    return path;
}

} // namespace

QSize chartSize(SpaceWeatherSeries series) {
    return charts[size_t(series)].size;
}

QList<SpaceWeatherPoint> smoothedSunspots(const QList<SpaceWeatherPoint>& monthly) {
    QList<SpaceWeatherPoint> smoothed;
    for (qsizetype i = 6; i + 6 < monthly.size(); ++i) {
        double sum = (monthly[i - 6].value + monthly[i + 6].value) / 2;
        for (qsizetype j = i - 5; j <= i + 5; ++j)
            sum += monthly[j].value;
        smoothed << SpaceWeatherPoint{monthly[i].time, sum / 12};
    }
    return smoothed;
}

QList<SpaceWeatherPoint> monthlyMeans(const QList<SpaceWeatherPoint>& points) {
    std::map<QDate, std::pair<double, int>> months; // first day of the month: sum, count
    for (const SpaceWeatherPoint& p : points) {
        const QDate day = p.time.toUTC().date();
        auto& [sum, count] = months[QDate(day.year(), day.month(), 1)];
        sum += p.value;
        ++count;
    }
    QList<SpaceWeatherPoint> means;
    for (const auto& [month, total] : months)
        means << SpaceWeatherPoint{QDateTime(month, QTime(0, 0), Qt::UTC), total.first / total.second};
    return means;
}

QImage drawSpaceWeatherChartImage(SpaceWeatherSeries series, const QList<SpaceWeatherPoint>& given,
                                  const QDateTime& dataTime) {
    const Chart& c = charts[size_t(series)];
    // The sunspot number comes as daily values: its chart shows monthly means and their smoothed curve.
    const QList<SpaceWeatherPoint> allPoints = c.smoothed ? monthlyMeans(given) : given;
    const QDateTime to = dataTime.toUTC();
    const QDateTime from = to.addDays(-c.spanDays);
    QList<SpaceWeatherPoint> points;
    for (const SpaceWeatherPoint& p : allPoints)
        if (p.time >= from && p.time <= to)
            points << p;
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    // The smoothed curve needs the six months before the span too.
    QList<SpaceWeatherPoint> smoothed;
    if (c.smoothed)
        for (const SpaceWeatherPoint& p : smoothedSunspots(allPoints))
            if (p.time >= from && p.time <= to)
                smoothed << p;
    const Axis axis = valueAxis(c, points);

    QImage image(c.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(64, 46, c.size.width() - 64 - 20, c.size.height() - 46 - 64);
    const double seconds = from.secsTo(to);
    const auto xOf = [&](const QDateTime& t) { return plot.left() + from.secsTo(t) / seconds * plot.width(); };
    const auto yOf = [&](double v) { return plot.bottom() - (v - axis.low) / (axis.high - axis.low) * plot.height(); };
    const auto place = [&](const SpaceWeatherPoint& point) { return QPointF(xOf(point.time), yOf(point.value)); };

    p.setFont(drawingFont(16, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 8, c.size.width(), 28), Qt::AlignCenter, QString::fromUtf16(c.title));

    // Grid and value axis.
    p.setFont(drawingFont(12));
    for (double v = axis.low; v <= axis.high + axis.step / 2; v += axis.step) {
        const double y = std::round(yOf(v)) + 0.5;
        p.setPen(QPen(QColor(225, 225, 225), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - 9, plot.left() - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'f', 0).replace(u'-', u'−'));
    }
    QList<std::pair<QDateTime, QString>> labelled;
    QList<QDateTime> small;
    timeTicks(c, from, to, labelled, small);
    for (const auto& [at, label] : labelled) {
        const double x = std::round(xOf(at)) + 0.5;
        p.setPen(QPen(QColor(225, 225, 225), 1));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 5));
        p.drawText(QRectF(x - 40, plot.bottom() + 6, 80, 18), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    for (const QDateTime& at : small) {
        const double x = std::round(xOf(at)) + 0.5;
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
    }
    if (axis.low < 0 && axis.high > 0) {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    }
    for (const Mark& mark : c.marks) {
        if (!mark.label)
            continue;
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), yOf(mark.value)), QPointF(plot.right(), yOf(mark.value)));
        p.setPen(QColor(200, 40, 40));
        p.drawText(QRectF(plot.left() + 4, yOf(mark.value) - 18, plot.width() - 8, 16),
                   Qt::AlignRight | Qt::AlignBottom, QString::fromUtf16(mark.label));
    }

    // The series.
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    p.setPen(QPen(QColor(c.line), c.smoothed ? 1 : 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(seriesPath(points, c.gapSeconds, place));
    if (c.smoothed) {
        p.setPen(QPen(QColor(210, 30, 30), 2.2));
        p.drawPath(seriesPath(smoothed, c.gapSeconds, place));
    }
    p.setClipping(false);
    if (points.isEmpty()) {
        p.setPen(QColor(120, 120, 120));
        p.setFont(drawingFont(16));
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("暂无数据"));
    }

    // Frame, axis names, the key of the sunspot chart, the time of the data and the source.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);
    p.setFont(drawingFont(13));
    p.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 18), Qt::AlignCenter,
               QString::fromUtf16(c.timeName));
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -9, plot.height(), 18), Qt::AlignCenter, QString::fromUtf16(c.valueName));
    p.restore();
    if (c.smoothed) {
        p.setFont(drawingFont(12));
        const QPointF key(plot.left() + 12, plot.top() + 14);
        p.setPen(QPen(QColor(c.line), 2));
        p.drawLine(key, key + QPointF(22, 0));
        p.setPen(QPen(QColor(210, 30, 30), 2));
        p.drawLine(key + QPointF(0, 18), key + QPointF(22, 18));
        p.setPen(Qt::black);
        p.drawText(QRectF(key.x() + 28, key.y() - 9, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("月均值"));
        p.drawText(QRectF(key.x() + 28, key.y() + 9, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("13个月平滑值"));
    }
    p.setFont(drawingFont(11));
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRectF(0, c.size.height() - 18, c.size.width() - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
               dataTimeText(dataTime));
    return image;
}

QByteArray drawSpaceWeatherChart(SpaceWeatherSeries series, const QList<SpaceWeatherPoint>& points,
                                 const QDateTime& dataTime) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return drawSpaceWeatherChartImage(series, points, dataTime).save(&buffer, "PNG") ? bytes : QByteArray();
}

} // namespace velmora
