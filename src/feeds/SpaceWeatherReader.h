#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace velmora {

// NOAA SWPC series for the charts.
enum class SpaceWeatherSeries {
    Dst,           // /json/geospace/geospace_dst_7_day.json: time_tag, dst (nT); also products/kyoto-dst.json
    SunspotNumber, // /json/solar-cycle/swpc_observed_ssn.json: Obsdate, swpc_ssn
    F107Flux,      // /json/f107_cm_flux.json: time_tag, flux (sfu), frequency (MHz), reporting_schedule
};
struct SpaceWeatherPoint {
    QDateTime time; // UTC
    double value = 0;
    friend bool operator==(const SpaceWeatherPoint&, const SpaceWeatherPoint&) = default;
};
// A row of the answer that gives no point of the chart, and why.
struct SkippedRow {
    int index = 0; // the row's place in the answer, from 0 (a table's header row not counted)
    QString time;  // its time as written
    QString reason;
};
struct SpaceWeatherResult {
    QList<SpaceWeatherPoint> points; // in time order
    QString error;
    QList<SkippedRow> skippedRows;
    bool ok() const { return error.isEmpty(); }
};

// The points a chart shows, none after `now` (the Geospace Dst ends in forecast minutes): Dst as hourly
// means, the sunspot number as given, F10.7 as its daily value, the Noon reading at 2800 MHz.
SpaceWeatherResult readSpaceWeather(const QByteArray& body, SpaceWeatherSeries series, const QDateTime& now);

} // namespace velmora
