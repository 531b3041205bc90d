// Draws the window and tray icon: a dark globe with meridians and a red quake dot.
// Build target velmora_make_icon; run it with the output path, e.g. resources/icon.png.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

// Takes exactly one argument, the output path; any other count exits with 2 and prints nothing. On
// a transparent 64-pixel canvas it paints the globe inset by 4 pixels with a yellow rim, then two
// meridian ellipses and the equator, then the trace and the dot on top.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const int size = 64;
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(4, 4, size - 8, size - 8);
    QRadialGradient sea(globe.center() - QPointF(10, 10), size * 0.6);
    sea.setColorAt(0, QColor(70, 140, 220));
    sea.setColorAt(1, QColor(10, 40, 90));
    p.setBrush(sea);
    p.setPen(QPen(QColor(230, 200, 40), 2.5));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 220, 255, 150), 1.2));
    for (double w : {0.35, 0.7})
        p.drawEllipse(
            QRectF(globe.center().x() - globe.width() * w / 2, globe.top(), globe.width() * w, globe.height()));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    p.setPen(QPen(QColor(255, 230, 60), 2));
    QPainterPath wave;
    wave.moveTo(10, 34);
    const double xs[] = {18, 22, 27, 31, 36, 41, 46, 54};
    const double ys[] = {34, 24, 44, 18, 48, 28, 34, 34};
    // The trace starts at (10, 34) and zigzags through the eight points, back to y 34 at the
    // right. The red dot at (44, 18) sits on its highest peak.
    for (int i = 0; i < 8; ++i)
        wave.lineTo(xs[i], ys[i]);
    p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(QPointF(44, 18), 5, 5);
    p.end();
    return icon.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
