#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <optional>

class QPainter;

namespace velmora {

// Where a station's later map shows something the earlier one did not: the bounding boxes of the changed
// areas, in picture pixels, largest first, at most a few. The moving parts every map redraws, the day/night
// shading and the time text, are no change: they only lighten, darken or grey a pixel and never give it
// another hue, while a quake symbol paints a colour of its own. Nothing to compare (std::nullopt): pictures
// of different size or pixel format, a null picture, or a picture changed over so much of its area that it
// is another picture altogether. Never a false mark in those cases.
std::optional<QList<QRect>> changedRegions(const QImage& before, const QImage& after);

// Draws a ring around each region of a picture of pictureSize shown scaled over target: a bright
// colour inside a thin dark outline, so that it reads on dark sea and light land alike.
void paintChangeRings(QPainter& painter, const QList<QRect>& regions, const QSize& pictureSize, const QRectF& target);

} // namespace velmora
