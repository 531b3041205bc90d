#pragma once

#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QPolygonF>
#include <QWidget>
#include <functional>

namespace velmora {

class PlaceNames;

// The live tab's map: the world centred on the Pacific (150°E) as Chinese world maps are, China as China
// draws it (its view inside the China window, the South China Sea line and islands, the 南海诸岛 inset when
// zoomed to China), quakes coloured by age and sized by magnitude, a ring on each quake new since the user
// last looked, the selected one marked. A click on a quake says which.
class LiveQuakeMap : public QWidget {
    Q_OBJECT
public:
    struct Quake {
        qint64 id = 0;
        double latitude = 0;
        double longitude = 0;
        double magnitude = 0;
        QDateTime time;
        bool isQuake = true; // what is no quake is a small cross, never a quake's disc
    };
    enum class View { World, China };

    // The outlines are read when the map is first drawn, not when it is made.
    LiveQuakeMap(std::function<const PlaceNames&()> outlines, const QString& chinaSeaPath, QWidget* parent = nullptr);

    void setQuakes(const QList<Quake>& quakes, const QDateTime& now, const QDateTime& lastLooked);
    void setSelected(qint64 id);
    void setView(View view);
    View view() const { return shownView; }
    QPoint positionOf(qint64 id) const; // in widget coordinates; (-1, -1) when not drawn

    // 0: the last hour, 1: the last day, 2: three days, 3: older.
    static int ageClass(const QDateTime& time, const QDateTime& now);

Q_SIGNALS:
    void quakeClicked(qint64 id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Frame {
        QRectF degrees; // x: longitude east of 150°E (-180 … 180), y: latitude
        QRectF pixels;
        QPointF toPixels(double lon, double lat) const;
    };
    Frame mainFrame() const;
    void drawMap(QPainter& painter, const Frame& frame, bool withProvinces) const;
    void drawInset(QPainter& painter) const;
    void drawQuakes(QPainter& painter, const Frame& frame) const;
    void drawLegend(QPainter& painter) const;
    static double radiusOf(double magnitude);
    const QPixmap& symbol(int age, double radius, qreal ratio) const;

    std::function<const PlaceNames&()> outlines;
    QList<QPolygonF> seaLines;
    QList<QPolygonF> islands;
    QList<Quake> quakes;
    QDateTime now;
    QDateTime looked;
    qint64 selected = 0;
    View shownView = View::World;
    QPixmap background; // the outlines, drawn again only when the size or view changes
    mutable QHash<int, QPixmap> symbols; // a quake's disc by age and radius: thousands are drawn a frame
};

} // namespace velmora
