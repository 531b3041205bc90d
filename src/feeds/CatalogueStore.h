#pragma once

#include "feeds/CatalogueTypes.h"

#include <QDateTime>
#include <optional>

namespace velmora {

// What keeps the catalogue: SQLite, in a plug-in library loaded when the catalogue first opens (a few seconds
// after the window is shown), so that the start maps neither SQLite nor QtSql. EventCatalogue hands every
// call to it; see EventCatalogue for what each does.
class CatalogueStore {
public:
    virtual ~CatalogueStore() = default;
    virtual bool isOpen() const = 0;
    virtual QString lastError() const = 0;
    virtual CatalogueChanges ingest(const QList<QuakeEvent>& reports) = 0;
    virtual std::optional<CatalogueEvent> event(qint64 id) const = 0;
    virtual std::optional<qint64> eventOfReport(Source source, const QString& id) const = 0;
    virtual QList<QuakeEvent> reportsOf(qint64 eventId) const = 0;
    virtual QList<QuakeEvent> historyOf(qint64 eventId) const = 0;
    virtual QList<CatalogueEvent> eventsSince(const QDateTime& since, double minMagnitude) const = 0;
    virtual QList<CatalogueEvent> allEvents() const = 0;
    virtual int reportsSince(Source source, const QDateTime& since) const = 0;
    virtual int eventCount() const = 0;
    virtual int reportCount() const = 0;
    virtual QString note(const QString& key) const = 0;
    virtual bool setNote(const QString& key, const QString& value) = 0;
    virtual int pruneIfDue(const QDateTime& now) = 0;
};

inline constexpr char catalogueStorePlugin[] = "velmora_catalogue";
inline constexpr char catalogueStoreEntry[] = "velmora_open_catalogue";
using CatalogueStoreFactory = CatalogueStore* (*)(const QString& path, CataloguePlaceNamer placeNamer,
                                                  CatalogueLogLine log);

} // namespace velmora
