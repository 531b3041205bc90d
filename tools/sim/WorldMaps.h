#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace velmora::sim {

// The stand-in's world seismicity maps, drawn at the size each service sends: land and sea, China as China
// draws it, the older quakes of five years along the plate boundaries, the day's new quakes, a title and
// legend strip, the day/night shading and the time the map was drawn. Stations 1 (IRIS, equirectangular
// GIF), 2 (USGS, Mollweide GIF) and 3 (EMSC, JPEG), and the enlarged IRIS map. The land, the older quakes
// and the strip are drawn once per kind of map; a map of a version costs its shading and its new quakes.
constexpr int enlargedMap = 4;
constexpr int quakeSpots = 72; // where new quakes happen, one after another: a day of them 20 minutes apart

QSize worldMapSize(int station);
// Quakes max(1, quakes - quakeSpots + 1) to quakes over the shading of `minutes` past midnight of the
// scenario's day; those of the last quake's day of quakeSpots in the colour of new quakes, the others in the
// day before's. The same arguments always give the same pixels.
QImage worldMap(int station, int quakes, int minutes);
// Where quake n is drawn on the station's map, in its pixels: quake n takes the place, and the size, of quake
// n - quakeSpots.
QRect quakeDot(int station, int number);
double quakeMagnitude(int number);

} // namespace velmora::sim
