#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace velmora {

class PictureView;

// The map view fills its content group from (2, 14) at the group's design size of 819 × 451: the overlays'
// places are given there.
inline constexpr QRect designMapView{2, 14, 815, 435};

// Builds the overlays of station 1 or 2 (station 3 has none) over its map in the content group, hidden,
// and returns them in the order they are listed.
QList<QWidget*> buildMapOverlays(int station, QWidget* group, PictureView* map);

} // namespace velmora
