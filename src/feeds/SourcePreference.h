#pragma once

#include "feeds/QuakeEvent.h"

#include <QList>
#include <array>

namespace velmora {

using SourceOrder = std::array<Source, sourceCount>;

// The source whose report an event shows: CENC for China and its neighbourhood, EMSC for the
// Euro-Mediterranean region, USGS elsewhere, each followed by the others.
const SourceOrder& preferenceOrder(double latitude, double longitude);
QList<Source> sourcePreference(double latitude, double longitude);

// Great-circle distance on a sphere of the Earth's mean radius.
double distanceKm(double lat1, double lon1, double lat2, double lon2);

} // namespace velmora
