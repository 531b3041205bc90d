#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace velmora {

// Keeps labels and legend pictures over the same place of a stretched map when its group is resized. The
// positions are given in the group's design size of 819 × 451; an overlay keeps its centre at the same
// fraction of the group's width and height, or, when anchored, its distance from the top-left corner.
class OverlayPlacer : public QObject {
    Q_OBJECT
public:
    static constexpr QSize designSize{819, 451};

    explicit OverlayPlacer(QWidget* group);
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
    QWidget* group;
    QList<Placement> placements;
};

// Builds the overlays of station 1 or 2 (station 3 has none) over its map in the content group, hidden,
// and returns them in the order they are listed.
QList<QWidget*> buildMapOverlays(int station, QWidget* group);

} // namespace velmora
