#include "StandInPages.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>

namespace velmora::sim {

namespace {

constexpr double pi = 3.14159265358979;

// One chart: its size as the tab shows it, its texts, the value at each of `points` steps along the time
// axis, the value axis and where the time axis is labelled.
struct ChartLook {
    QSize size;
    const char* title;
    const char* subtitle;
    const char* unit;
    int points;
    std::function<double(int)> value;
    double low, high, step;
    int labelEvery;                              // points between labels on the time axis
    std::function<QString(int)> label;           // the label at a point
    QColor curve;
};

// Values that look like the real series: a magnetic storm in the Dst index, the last two solar cycles in
// the sunspot number, the sun's 27-day turn in the flux. Fixed numbers, so every run draws the same chart.
const ChartLook& chartLook(int index) {
    static const ChartLook looks[3] = {
        {{615, 443}, "Dst index, last 7 days", "hourly values, nT (stand-in)", "nT", 7 * 24,
         [](int h) {
             const double storm = h < 80 ? 0 : -95 * std::exp(-(h - 80) / 20.0) * std::min(1.0, (h - 80) / 4.0);
             return -8 + 6 * std::sin(h * 2 * pi / 24) + 4 * std::sin(h * 0.37) + storm;
         },
         -120, 40, 20, 24, [](int h) { return QDate(2026, 12, 10).addDays(h / 24).toString(QStringLiteral("MM-dd")); },
         QColor(20, 60, 170)},
        {{671, 455}, "Monthly sunspot number", "observed monthly values (stand-in)", "SSN", 13 * 12,
         [](int m) {
             const double cycle = m < 60 ? 0 : std::pow(std::sin(std::min(1.0, (m - 60) / 130.0) * pi), 2);
             const double previous = std::pow(std::cos(std::min(1.0, m / 60.0) * pi / 2), 2);
             return std::max(0.0, 8 + 70 * previous + 160 * cycle + 18 * std::sin(m * 1.7) + 9 * std::sin(m * 0.61));
         },
         0, 250, 50, 24, [](int m) { return QString::number(2014 + m / 12); }, QColor(190, 110, 0)},
        {{673, 455}, "Solar radio flux F10.7", "daily values at 2800 MHz, sfu (stand-in)", "sfu", 120,
         [](int d) { return 165 + 35 * std::sin(d * 2 * pi / 27) + 9 * std::sin(d * 0.9) + 0.1 * d; },
         100, 250, 25, 20, [](int d) { return QDate(2026, 8, 18).addDays(d).toString(QStringLiteral("MM-dd")); },
         QColor(170, 20, 20)},
    };
    return looks[std::clamp(index, 0, 2)];
}

QByteArray drawChart(const ChartLook& look) {
    QImage chart(look.size, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 8, look.size.width(), 24), Qt::AlignCenter, QString::fromLatin1(look.title));
    font.setPixelSize(11);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRect(0, 32, look.size.width(), 16), Qt::AlignCenter, QString::fromLatin1(look.subtitle));

    const QRectF plot(58, 60, look.size.width() - 78, look.size.height() - 110);
    const auto xAt = [&](double i) { return plot.left() + i / (look.points - 1) * plot.width(); };
    const auto yAt = [&](double v) { return plot.bottom() - (v - look.low) / (look.high - look.low) * plot.height(); };
    painter.fillRect(plot, QColor(248, 250, 255));
    for (double v = look.low; v <= look.high + 1e-9; v += look.step) {
        painter.setPen(QPen(QColor(210, 215, 225), 1, v == 0 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), yAt(v)), QPointF(plot.right(), yAt(v)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, yAt(v) - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(v));
    }
    for (int i = 0; i < look.points; i += look.labelEvery) {
        painter.setPen(QPen(QColor(210, 215, 225), 1, Qt::DotLine));
        painter.drawLine(QPointF(xAt(i), plot.top()), QPointF(xAt(i), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawLine(QPointF(xAt(i), plot.bottom()), QPointF(xAt(i), plot.bottom() + 5));
        painter.drawText(QRectF(xAt(i) - 30, plot.bottom() + 7, 60, 16), Qt::AlignCenter, look.label(i));
    }
    QPainterPath curve;
    for (int i = 0; i < look.points; ++i) {
        const QPointF at(xAt(i), yAt(std::clamp(look.value(i), look.low, look.high)));
        if (i == 0)
            curve.moveTo(at);
        else
            curve.lineTo(at);
    }
    painter.setPen(QPen(look.curve, 2));
    painter.drawPath(curve);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.save();
    painter.translate(14, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-60, -8, 120, 16), Qt::AlignCenter, QString::fromLatin1(look.unit));
    painter.restore();
    painter.setPen(QColor(120, 120, 120));
    painter.drawText(QRect(0, look.size.height() - 22, look.size.width() - 10, 16), Qt::AlignRight,
                     QStringLiteral("Velmora stand-in, offline"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chart.save(&buffer, "PNG");
    return bytes;
}

// The headline of quake n and its time: the stand-in's scenario day, 20 minutes a version.
QString headline(int n) {
    return QStringLiteral("模拟地点%1发生%2级地震，震源深度10千米").arg(n).arg(listedMagnitude(n), 0, 'f', 1);
}

QString when(int n) {
    return QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC)
        .addSecs(n * 20 * 60LL)
        .toString(QStringLiteral("yyyy年M月d日 hh:mm"));
}

} // namespace

double listedMagnitude(int number) {
    return 3.0 + (number * 7 % 40) / 10.0;
}

QByteArray spaceWeatherChart(int index) {
    static std::array<QByteArray, 3> charts;
    static std::array<std::once_flag, 3> once;
    const int i = std::clamp(index, 0, 2);
    std::call_once(once[i], [i] { charts[i] = drawChart(chartLook(i)); });
    return charts[i];
}

QByteArray newsPage(int atVersion) {
    static const char* const general[][3] = {
        {"多地开展冬季地震应急疏散演练", "学校、医院和社区组织演练，检验应急预案和疏散路线。", "2026年12月15日 16:20"},
        {"专家解读：如何看待近期全球中强地震活动", "环太平洋地震带和亚欧地震带仍是全球地震最集中的地区。", "2026年12月15日 09:05"},
        {"地震预警科普：收到预警后的十几秒该做什么", "就近躲避、远离窗户和悬挂物，不要乘坐电梯。", "2026年12月14日 11:30"},
        {"防震减灾知识进社区活动举行", "讲解家庭应急包的准备和震后自救互救常识。", "2026年12月13日 14:45"},
    };
    QString items;
    const auto item = [&items](const QString& title, const QString& summary, const QString& time) {
        items += QStringLiteral("<div class=\"result\"><h3><a href=\"#\">%1</a></h3>"
                                "<div class=\"source\">本地模拟新闻&nbsp;&nbsp;%2</div><p>%3</p></div>\n")
                     .arg(title, time, summary);
    };
    for (int n = atVersion; n >= std::max(1, atVersion - 7); --n)
        item(headline(n), QStringLiteral("据本地模拟台网测定，%1在模拟地点%2发生%3级地震。")
                              .arg(when(n), QString::number(n), QString::number(listedMagnitude(n), 'f', 1)),
             when(n));
    for (const auto& g : general)
        item(QString::fromUtf8(g[0]), QString::fromUtf8(g[1]), QString::fromUtf8(g[2]));
    return (QStringLiteral(
                "<html><head><meta charset=\"utf-8\"><title>地震 - 新闻搜索（本地模拟）</title><style>"
                "body{font-family:sans-serif;margin:16px 24px;color:#222}"
                "h2{font-size:18px;border-bottom:2px solid #36c;padding-bottom:6px}"
                ".note{color:#888;font-size:12px}.result{margin:14px 0}"
                ".result h3{font-size:16px;margin:0 0 3px}.result a{color:#1a0dab}"
                ".source{color:#080;font-size:12px}.result p{margin:3px 0;font-size:13px;color:#333}"
                "</style></head><body><h2>新闻搜索：地震</h2>"
                "<div class=\"note\">本页由本地模拟服务生成，供离线试用，内容均为虚构。</div>\n") +
            items + QStringLiteral("</body></html>"))
        .toUtf8();
}

} // namespace velmora::sim
