#pragma once

#include "feeds/FeedReaders.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>

namespace velmora {

// The size each chart is drawn at: that of the view on its reference tab, so that it is never stretched.
QSize chartSize(SpaceWeatherSeries series);

// The chart of a series over its span before `dataTime` (Dst 7 days, sunspot number 25 years with its
// smoothed curve, F10.7 90 days), titled in Chinese with the time of the data and its source, as PNG. The same
// points and time give the same bytes.
QByteArray drawSpaceWeatherChart(SpaceWeatherSeries series, const QList<SpaceWeatherPoint>& points,
                                 const QDateTime& dataTime);
QImage drawSpaceWeatherChartImage(SpaceWeatherSeries series, const QList<SpaceWeatherPoint>& points,
                                  const QDateTime& dataTime);

// The mean of each calendar month's values (UTC), dated the month's first day.
QList<SpaceWeatherPoint> monthlyMeans(const QList<SpaceWeatherPoint>& points);

// The 13-month smoothed sunspot number (half weight on the first and last month), for every month with six
// months of values on either side.
QList<SpaceWeatherPoint> smoothedSunspots(const QList<SpaceWeatherPoint>& monthly);

} // namespace velmora
