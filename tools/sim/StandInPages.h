#pragma once

#include <QByteArray>

namespace velmora::sim {

// The space-weather charts the reference tabs show, as PNG at the size each tab shows it: 0 the Dst index of
// the last seven days, 1 the monthly sunspot number, 2 the daily 10.7 cm solar flux. A title, axes with
// ticks and labels, a grid and the curve. Drawn once: the same bytes on every call.
QByteArray spaceWeatherChart(int index);

// The magnitude of quake n in the centre's list and in the news.
double listedMagnitude(int number);

// The news search's answer at a version: a page of dated earthquake headlines in Chinese, the newest first,
// that gains a headline with every version.
QByteArray newsPage(int atVersion);

} // namespace velmora::sim
