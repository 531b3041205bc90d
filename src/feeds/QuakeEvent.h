#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>

namespace velmora {

// The agencies whose reports make up the catalogue of events.
enum class Source {
    Usgs,
    Emsc,
    Cenc,
    Geofon,
};
inline constexpr int sourceCount = 4;

QString sourceName(Source source); // "USGS", "EMSC", "CENC", "GEOFON"

// Stored by number: new values go at the end.
enum class QuakeStatus {
    Automatic, // CENC: 自动测定
    Reviewed,  // CENC: 正式测定
    Deleted,
    Unstated, // the source says nothing of it (EMSC, GEOFON)
};

QString statusName(QuakeStatus status); // "automatic", "reviewed", "deleted", "" for unstated
QString statusNameZh(QuakeStatus status); // "自动测定", "正式测定", "已删除", "—"

// One agency's report of one earthquake, as its feed gave it.
struct QuakeEvent {
    Source source = Source::Usgs;
    QString id;      // the agency's preferred id, which may change between reports
    QStringList ids; // every id the agency merged into this event, the preferred one included
    QDateTime time;  // origin time, UTC
    double latitude = 0;
    double longitude = 0;
    double depthKm = 0;
    double magnitude = std::numeric_limits<double>::quiet_NaN(); // NaN: no magnitude yet
    QString magnitudeType;
    QString place; // the agency's own text
    QuakeStatus status = QuakeStatus::Automatic;
    QDateTime updated; // the agency's last update, UTC; invalid when the feed gives none
    QString kind; // the agency's own word for what happened ("earthquake", "quarry blast", "ke"); empty: not said
    bool tsunami = false; // USGS: a large quake in an oceanic region, for which the tsunami centres speak

    bool hasMagnitude() const { return !std::isnan(magnitude); }
    friend bool operator==(const QuakeEvent&, const QuakeEvent&) = default;
};

} // namespace velmora
