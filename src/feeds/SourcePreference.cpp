#include "feeds/SourcePreference.h"

#include <cmath>

namespace velmora {

double distanceKm(double lat1, double lon1, double lat2, double lon2) {
    constexpr double radians = M_PI / 180;
    const double dLat = (lat2 - lat1) * radians, dLon = (lon2 - lon1) * radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

const SourceOrder& preferenceOrder(double latitude, double longitude) {
    static constexpr SourceOrder china{Source::Cenc, Source::Usgs, Source::Emsc, Source::Geofon};
    static constexpr SourceOrder europe{Source::Emsc, Source::Usgs, Source::Geofon, Source::Cenc};
    static constexpr SourceOrder elsewhere{Source::Usgs, Source::Emsc, Source::Geofon, Source::Cenc};
    // China and the seas and lands around it, where CENC locates best.
    if (latitude >= 15 && latitude <= 56 && longitude >= 70 && longitude <= 138)
        return china;
    // The Euro-Mediterranean region of EMSC.
    if (latitude >= 25 && latitude <= 72 && longitude >= -30 && longitude <= 50)
        return europe;
    return elsewhere;
}

QList<Source> sourcePreference(double latitude, double longitude) {
    const SourceOrder& order = preferenceOrder(latitude, longitude);
    return QList<Source>(order.begin(), order.end());
}

} // namespace velmora
