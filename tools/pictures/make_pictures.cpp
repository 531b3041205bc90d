// Draws the pictures the program ships with: the banner, the three map legends, the window icon and the menu
// icon at the sizes desktops look for (icons/hicolor/<n>x<n>/apps/velmora.png).
// Build the target velmora_make_pictures and run it with the output folder, normally resources/:
//   cmake --build build --target velmora_make_pictures && QT_QPA_PLATFORM=offscreen build/velmora_make_pictures
//   resources
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

QFont font(int pixels, bool bold = false, bool serif = false) {
    QFont f;
    f.setFamilies(serif ? QStringList{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}
                        : QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("AR PL UMing CN")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A globe with a graticule, lit from the upper left.
void drawGlobe(QPainter& p, QPointF centre, double radius, double lineWidth) {
    const QRectF globe(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QRadialGradient sea(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    sea.setColorAt(0, QColor(90, 160, 230));
    sea.setColorAt(1, QColor(8, 35, 85));
    p.setBrush(sea);
    p.setPen(QPen(QColor(230, 200, 40), lineWidth * 2));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 220, 255, 150), lineWidth));
    for (double w : {0.35, 0.7})
        p.drawEllipse(QRectF(centre.x() - radius * w, globe.top(), 2 * radius * w, globe.height()));
    p.drawLine(QPointF(globe.left(), centre.y()), QPointF(globe.right(), centre.y()));
    for (double f : {-0.5, 0.5}) {
        const double y = centre.y() + f * radius;
        const double half = radius * std::sqrt(1 - f * f);
        p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
}

// A seismogram trace across the globe and a red quake dot.
void drawQuake(QPainter& p, QPointF centre, double radius, double lineWidth) {
    p.setPen(QPen(QColor(255, 230, 60), lineWidth * 1.6));
    QPainterPath wave;
    const double xs[] = {-0.85, -0.45, -0.3, -0.12, 0.03, 0.2, 0.36, 0.55, 0.85};
    const double ys[] = {0.05, 0.05, -0.35, 0.4, -0.55, 0.5, -0.2, 0.05, 0.05};
    wave.moveTo(centre.x() + xs[0] * radius, centre.y() + ys[0] * radius);
    for (int i = 1; i < 9; ++i)
        wave.lineTo(centre.x() + xs[i] * radius, centre.y() + ys[i] * radius);
    p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(centre + QPointF(radius * 0.4, -radius * 0.45), radius * 0.16, radius * 0.16);
}

// Drawn on a 64 by 64 grid and scaled, so every size shows the same picture.
QImage icon(int size = 64) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    drawGlobe(p, {32, 32}, 28, 1.2);
    drawQuake(p, {32, 32}, 28, 1.2);
    return image;
}

// Each picture is made at the size of the view that shows it in the window at its first size, so that none
// is stretched out of its proportions.
QImage banner() {
    QImage image(843, 97, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawGlobe(p, {56, 48}, 40, 1.4);
    drawQuake(p, {56, 48}, 40, 1.4);
    p.setPen(QColor(255, 214, 0));
    QFont name = font(46, true, true);
    name.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK SC")});
    p.setFont(name);
    p.drawText(QRectF(112, 4, 300, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora"));
    p.setFont(font(18, false, true));
    p.drawText(QRectF(116, 62, 500, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("全球地震信息监测 · 地震知识学习"));
    return image;
}

QImage whiteCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void drawDot(QPainter& p, QPointF centre, double radius, const QColor& colour) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

// Station 1: dot sizes for magnitudes 8, 6 and 4, and the colours for the age of a quake. The oldest class
// is the IRIS map's five years, or the month of the map drawn from the catalogue.
QImage legendStation1(const char* oldest) {
    QImage image = whiteCanvas(160, 59);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font(11));
    const struct {
        double radius;
        const char* text;
    } sizes[] = {{8, "8级"}, {5.5, "6级"}, {3, "4级"}};
    for (int i = 0; i < 3; ++i) {
        const double y = 10.5 + i * 19;
        drawDot(p, {12, y}, sizes[i].radius, QColor(230, 230, 230));
        p.setPen(Qt::black);
        p.drawText(QRectF(24, y - 8, 30, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(sizes[i].text));
    }
    p.setPen(QColor(160, 160, 160));
    p.drawLine(54, 4, 54, 54);
    const struct {
        QColor colour;
        const char* text;
    } ages[] = {{QColor(230, 0, 0), "今天"},
                {QColor(255, 150, 0), "昨天"},
                {QColor(250, 230, 0), "两周内"},
                {QColor(140, 140, 140), oldest}};
    for (int i = 0; i < 4; ++i) {
        const double x = 59 + (i % 2) * 51;
        const double y = 16.5 + (i / 2) * 26;
        drawDot(p, {x + 5, y}, 5, ages[i].colour);
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 13, y - 9, 40, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(ages[i].text));
    }
    return image;
}

// Station 2: the colours for quakes of the last hour, day and week.
QImage legendStation2Age() {
    QImage image = whiteCanvas(85, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font(12));
    const struct {
        QColor colour;
        const char* text;
    } ages[] = {{QColor(230, 0, 0), "一小时内"}, {QColor(30, 90, 230), "一天内"}, {QColor(250, 210, 0), "一周内"}};
    for (int i = 0; i < 3; ++i) {
        const double y = 11 + i * 21;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(ages[i].colour);
        p.drawRect(QRectF(4, y - 5, 10, 10));
        p.setPen(Qt::black);
        p.drawText(QRectF(18, y - 9, 67, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(ages[i].text));
    }
    return image;
}

// Station 2: the symbols for magnitude above 7, above 5, above 2.5 and undetermined.
QImage legendStation2Magnitude() {
    QImage image = whiteCanvas(67, 83);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font(10));
    const char* texts[] = {"7级以上", "5级以上", "2.5级以上", "震级未定"};
    const double radii[] = {7, 5, 3};
    for (int i = 0; i < 4; ++i) {
        const double y = 11 + i * 20;
        if (i < 3) {
            drawDot(p, {10, y}, radii[i], QColor(250, 210, 0));
        } else {
            p.setPen(QPen(Qt::black, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(6, y - 4, 8, 8));
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(19, y - 9, 48, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(texts[i]));
    }
    return image;
}

bool save(const QImage& image, const QString& folder, const char* name, const char* format, int quality) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_make_pictures OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        ok = ok && QDir(folder).mkpath(sized) &&
             save(icon(size), QDir(folder).filePath(sized), "velmora.png", "PNG", -1);
    }
    ok = ok && save(icon(), folder, "icon.png", "PNG", -1) && save(banner(), folder, "banner.png", "PNG", -1) &&
         save(legendStation1("五年内"), folder, "legend_station1.jpg", "JPG", 95) &&
         save(legendStation1("一月内"), folder, "legend_station1_feed.jpg", "JPG", 95) &&
         save(legendStation2Age(), folder, "legend_station2_age.jpg", "JPG", 95) &&
         save(legendStation2Magnitude(), folder, "legend_station2_magnitude.jpg", "JPG", 95);
    return ok ? 0 : 1;
}
