/*
 * EventCatalogue forwards every call, unchanged, to one CatalogueStore that its constructor
 * obtains from a factory found in a plug-in through pluginEntry. When no factory is found, a
 * MissingStore is used instead and its error text goes once to the caller's LogLine. MissingStore
 * reports itself closed, answers every query with an empty value, nullopt or zero, and turns down
 * every write. The store is chosen once, at construction, and kept for the object's lifetime, so
 * later calls cannot switch between the plug-in's store and the fallback.
 */
#include "feeds/EventCatalogue.h"

#include "base/PluginLibraries.h"
#include "feeds/CatalogueStore.h"

namespace velmora {

namespace {
// Where the plug-in is missing (a broken installation): a catalogue that stays closed and says why, as one
// whose database cannot be opened.
class MissingStore final : public CatalogueStore {
public:
    bool isOpen() const override { return false; }
    QString lastError() const override {
        // %1 is filled from catalogueStorePlugin, so the message names the library file as
        // lib<plugin>.so, matching the name the loader looks for.
        return QStringLiteral("the event catalogue's store (lib%1.so) is missing")
            .arg(QLatin1StringView(catalogueStorePlugin));
    }
    // Writes change nothing here: ingest returns a default-constructed CatalogueChanges, setNote
    // reports failure and pruneIfDue reports that nothing was removed.
    CatalogueChanges ingest(const QList<QuakeEvent>&) override { return {}; }
    std::optional<CatalogueEvent> event(qint64) const override { return std::nullopt; }
    std::optional<qint64> eventOfReport(Source, const QString&) const override { return std::nullopt; }
    QList<QuakeEvent> reportsOf(qint64) const override { return {}; }
    QList<QuakeEvent> historyOf(qint64) const override { return {}; }
    QList<CatalogueEvent> eventsSince(const QDateTime&, double) const override { return {}; }
    QList<CatalogueEvent> allEvents() const override { return {}; }
    int reportsSince(Source, const QDateTime&) const override { return 0; }
    int eventCount() const override { return 0; }
    int reportCount() const override { return 0; }
    QString note(const QString&) const override { return {}; }
    bool setNote(const QString&, const QString&) override { return false; }
    int pruneIfDue(const QDateTime&) override { return 0; }
};

// Both callbacks are moved into the factory when one is found; only on the fallback path does log
// stay here and get used, once.
std::unique_ptr<CatalogueStore> openStore(const QString& path, EventCatalogue::PlaceNamer placeNamer,
                                          EventCatalogue::LogLine log) {
    // pluginEntry gives an untyped entry point, and the cast assumes the plug-in exports a
    // function with CatalogueStoreFactory's signature; a null result means no such entry was
    // found.
    const auto open = reinterpret_cast<CatalogueStoreFactory>(pluginEntry(catalogueStorePlugin, catalogueStoreEntry));
    if (open)
        return std::unique_ptr<CatalogueStore>(open(path, std::move(placeNamer), std::move(log)));
    // log may be an empty function (the constructor's default), so it is called only when set.
    if (log)
        log(MissingStore().lastError());
    return std::make_unique<MissingStore>();
}
} // namespace

// openStore runs in the member initialiser, so store is set before any forwarding method can run.
EventCatalogue::EventCatalogue(const QString& path, PlaceNamer placeNamer, LogLine log)
    : store(openStore(path, std::move(placeNamer), std::move(log))) {}

EventCatalogue::~EventCatalogue() = default;

bool EventCatalogue::isOpen() const { return store->isOpen(); }
QString EventCatalogue::lastError() const { return store->lastError(); }
CatalogueChanges EventCatalogue::ingest(const QList<QuakeEvent>& reports) { return store->ingest(reports); }
std::optional<CatalogueEvent> EventCatalogue::event(qint64 id) const { return store->event(id); }
std::optional<qint64> EventCatalogue::eventOfReport(Source source, const QString& id) const {
    return store->eventOfReport(source, id);
}
QList<QuakeEvent> EventCatalogue::reportsOf(qint64 eventId) const { return store->reportsOf(eventId); }
QList<QuakeEvent> EventCatalogue::historyOf(qint64 eventId) const { return store->historyOf(eventId); }
QList<CatalogueEvent> EventCatalogue::eventsSince(const QDateTime& since, double minMagnitude) const {
    return store->eventsSince(since, minMagnitude);
}
QList<CatalogueEvent> EventCatalogue::allEvents() const { return store->allEvents(); }
int EventCatalogue::reportsSince(Source source, const QDateTime& since) const {
    return store->reportsSince(source, since);
}
int EventCatalogue::eventCount() const { return store->eventCount(); }
int EventCatalogue::reportCount() const { return store->reportCount(); }
QString EventCatalogue::note(const QString& key) const { return store->note(key); }
bool EventCatalogue::setNote(const QString& key, const QString& value) { return store->setNote(key, value); }
int EventCatalogue::pruneIfDue(const QDateTime& now) { return store->pruneIfDue(now); }

} // namespace velmora
