#pragma once

#include "feeds/QuakeEvent.h"

#include <QString>

namespace velmora {

// What an agency says happened. Only earthquakes and suspected earthquakes are quakes: they are drawn on
// the station maps and alarm; every other kind is listed with its Chinese name and does neither.
enum class EventKind {
    Earthquake,
    SuspectedEarthquake,
    QuarryBlast,
    Explosion,
    NuclearExplosion,
    Volcanic,
    IceQuake,
    Landslide,
    RockBurst,
    Collapse,
    InducedEvent,
    SonicBoom,
    Other,
};

// The kind an agency's word means: QuakeML's event types (USGS, GEOFON, and USGS's older "quarry",
// "quarry_blast"), EMSC's two-letter codes ("ke", "se", "km", …), CENC's "（疑爆）" in its place text. No word
// at all is an earthquake, as the feeds list earthquakes; a word not known is "其他事件".
EventKind eventKindOf(const QuakeEvent& report);
EventKind eventKindOfWord(const QString& word);
QString eventKindName(EventKind kind); // "地震", "疑似地震", "爆破", "爆炸", "核爆炸", "火山活动", …
bool isQuakeKind(EventKind kind);
inline bool isQuakeReport(const QuakeEvent& report) {
    return isQuakeKind(eventKindOf(report));
}
// Reports of one occurrence may differ in their words ("ke" and "earthquake", "quarry blast" and
// "explosion"); reports of kinds of different families are never one event.
bool kindsCompatible(EventKind a, EventKind b);

} // namespace velmora
