#pragma once

#include "feeds/QuakeEvent.h"
#include "feeds/SpaceWeatherReader.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace velmora {

// What a reader made of one answer: every event, or an error and no events at all, so that a body cut short
// or an error page is never taken for a whole (shorter) list.
struct SkippedRecord {
    int index = 0; // the record's place in the answer, from 0
    QString id;    // as far as it could be read
    QString reason;
};
struct ReadResult {
    QList<QuakeEvent> events;
    QString error;  // empty when the answer was read
    int skipped = 0; // entries without a usable time or epicentre (counted, not fatal)
    QList<SkippedRecord> skippedRecords; // each of them, and why
    bool ok() const { return error.isEmpty(); }
};

// USGS GeoJSON summary feed (…/summary/2.5_day.geojson).
ReadResult readUsgsGeoJson(const QByteArray& body);
// EMSC SeismicPortal FDSN event query, format=json.
ReadResult readEmscJson(const QByteArray& body);
// CENC data.json: times in Beijing time (UTC+8) without a zone.
ReadResult readCencJson(const QByteArray& body);
// CENC's status by the prefix of a report's id or its eqType: AU automatic, CC and CD formal.
QuakeStatus cencStatusOf(QStringView idOrType);
// CENC's mark of a suspected explosion or a collapse in its place text ("…（疑爆）"), the report's kind word.
QString cencKindMark(const QString& place);
// CENC's catalogue API of its 2026 site (/prodlaunch-web-backend/open/data/catalogs): {"code", "message",
// "data": [{"id", "uniEventId", "oriTime" (Beijing time), "epiLat", "epiLon", "focDepth", "magnitude",
// "locName", "eqType" ("AU", "CC", "CD"), "isDeleted"}]}.
ReadResult readCencCatalogue(const QByteArray& body);
// FDSN event text (GEOFON, format=text): '|' separated, times in UTC without a zone; empty means no events.
ReadResult readFdsnText(const QByteArray& body, Source source = Source::Geofon);

// A message of EMSC's WebSocket: {"action": "create" | "update" | "delete", "data": Feature}.
struct SocketMessage {
    QString action;
    QuakeEvent event;
    QString error; // empty when read
};
SocketMessage readEmscSocketMessage(const QByteArray& message);

// Times as the feeds write them.
QDateTime utcFromMilliseconds(qint64 ms);
std::optional<QDateTime> parseUtcText(QStringView text);     // ISO 8601; no zone marker means UTC
std::optional<QDateTime> parseBeijingText(QStringView text); // "yyyy-MM-dd hh:mm:ss" in UTC+8, to UTC

} // namespace velmora
