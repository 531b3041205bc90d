#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace velmora {

class PictureView;

// Keeps widgets lying over a picture (the map's labels and legends, the banner's version) over the same
// place of the picture when the view is resized or shows a picture of other proportions. Places are given
// in the overlays' parent as the design lays them out, with the view at designView and its picture filling
// it. An overlay keeps its centre at the same fraction of the picture's width and height or, anchored, its
// distance from the picture's top-left corner (which needs no design view).
class OverlayPlacer : public QObject {
    Q_OBJECT
public:
    OverlayPlacer(QWidget* holder, PictureView* view, QRect designView = {});
    void addProportional(QWidget* overlay, QPoint designTopLeft);
    void addAnchored(QWidget* overlay, QPoint designTopLeft);
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        QWidget* overlay;
        QPoint designTopLeft;
        bool anchored;
    };
    QWidget* holder;
    PictureView* view;
    QRect designView;
    QList<Placement> placements;
};

} // namespace velmora
