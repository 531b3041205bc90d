#pragma once

#include "feeds/CatalogueTypes.h"
#include "feeds/SourcePreference.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CatalogueStore;

// The one catalogue of events: every report of every source (with every earlier version of it) and the
// events they merge into, kept in SQLite (WAL, this object the one writer) and mirrored in memory, so
// that merging a whole feed costs no query per report.
//
// Two reports are one quake when they share an id, or their origin times differ by at most 120 s and their
// epicentres by at most 150 km; a report joins the event of its nearest such report. Reports of one
// source never merge by nearness (an agency that lists two quakes means two), and a report near two events
// with no source in common joins them into one.
class EventCatalogue {
public:
    using PlaceNamer = CataloguePlaceNamer;
    using LogLine = CatalogueLogLine;

    // Opens (or creates) the database; one that cannot be read is moved aside with one log line and a new
    // one is started. An empty path keeps the catalogue in memory only.
    explicit EventCatalogue(const QString& path, PlaceNamer placeNamer = {}, LogLine log = {});
    ~EventCatalogue();
    EventCatalogue(const EventCatalogue&) = delete;
    EventCatalogue& operator=(const EventCatalogue&) = delete;

    bool isOpen() const;
    QString lastError() const;

    CatalogueChanges ingest(const QList<QuakeEvent>& reports);

    std::optional<CatalogueEvent> event(qint64 id) const;
    std::optional<qint64> eventOfReport(Source source, const QString& id) const;
    QList<QuakeEvent> reportsOf(qint64 eventId) const;
    // Every version of every report of the event, oldest first.
    QList<QuakeEvent> historyOf(qint64 eventId) const;
    // Events (deleted ones left out) whose origin time is at or after `since`, at or above the magnitude,
    // newest first; read from the database by its time index, their sources from the memory mirror.
    QList<CatalogueEvent> eventsSince(const QDateTime& since, double minMagnitude) const;
    // Every event (deleted ones too), from the memory mirror: no query.
    QList<CatalogueEvent> allEvents() const;
    int reportsSince(Source source, const QDateTime& since) const; // for the health of a source
    int eventCount() const;
    int reportCount() const;

    // Short values the catalogue's views keep beside the events they describe (alarm rules, the home, which
    // quakes were alarmed): read from memory, written through at once.
    QString note(const QString& key) const;
    bool setNote(const QString& key, const QString& value);

    // Removes events older than 90 days before `now`, at most once per day; returns how many went.
    int pruneIfDue(const QDateTime& now);
    static constexpr int keepDays = catalogueKeepDays;

private:
    std::unique_ptr<CatalogueStore> store;
};

} // namespace velmora
