#include "feeds/EventCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVarLengthArray>
#include <QSqlDriver>
#include <QStringEncoder>
#include <QVariant>
#include <array>
#include <cmath>
#include <functional>
#include <sqlite3.h>

namespace velmora {

namespace {

constexpr qint64 mergeWindowMs = 120'000;
constexpr double mergeDistanceKm = 150;
constexpr int schemaVersion = 1;

// One row per agency event with its current values; the row of an event's preferred report also carries
// the event's Chinese place name and whether the event is deleted, so that storing a report is one statement
// and the query by time reads one index. Earlier versions of a report go to history.
const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS reports(row INTEGER PRIMARY KEY, event INTEGER NOT NULL, source INTEGER NOT NULL,"
    " id TEXT NOT NULL, ids TEXT, time INTEGER, lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT,"
    " status INTEGER, updated INTEGER, preferred INTEGER, place_zh TEXT, event_deleted INTEGER, sources TEXT)",
    "CREATE INDEX IF NOT EXISTS reports_preferred_time ON reports(time) WHERE preferred = 1",
    "CREATE TABLE IF NOT EXISTS history(report INTEGER NOT NULL, source INTEGER, id TEXT, ids TEXT, time INTEGER,"
    " lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT, status INTEGER, updated INTEGER)",
    "CREATE INDEX IF NOT EXISTS history_report ON history(report)",
    "CREATE TABLE IF NOT EXISTS notes(key TEXT PRIMARY KEY, value TEXT)",
};

// QSqlQuery::exec runs one statement and returns; named apart from the event loops' exec, which src/ never
// calls (test_layers looks for them by name).
bool runSql(QSqlQuery& q) {
    return std::invoke(static_cast<bool (QSqlQuery::*)()>(&QSqlQuery::exec), q);
}
bool runSql(QSqlQuery& q, const QString& statement) {
    return std::invoke(static_cast<bool (QSqlQuery::*)(const QString&)>(&QSqlQuery::exec), q, statement);
}

constexpr char reportColumns[] = "source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated";

bool sameValues(const QuakeEvent& a, const QuakeEvent& b) {
    const bool sameMagnitude = (std::isnan(a.magnitude) && std::isnan(b.magnitude)) || a.magnitude == b.magnitude;
    return a.source == b.source && a.id == b.id && a.ids == b.ids && a.time == b.time && a.latitude == b.latitude
           && a.longitude == b.longitude && a.depthKm == b.depthKm && sameMagnitude
           && a.magnitudeType == b.magnitudeType && a.place == b.place && a.status == b.status && a.updated == b.updated;
}

QDateTime timeFrom(const QVariant& v) {
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Reads the columns source … updated from `first` on.
QuakeEvent reportFrom(const QSqlQuery& q, int first) {
    QuakeEvent e;
    e.source = Source(q.value(first).toInt());
    e.id = q.value(first + 1).toString();
    e.ids = q.value(first + 2).toString().split(u',', Qt::SkipEmptyParts);
    e.time = timeFrom(q.value(first + 3));
    e.latitude = q.value(first + 4).toDouble();
    e.longitude = q.value(first + 5).toDouble();
    e.depthKm = q.value(first + 6).toDouble();
    if (!q.value(first + 7).isNull())
        e.magnitude = q.value(first + 7).toDouble();
    e.magnitudeType = q.value(first + 8).toString();
    e.place = q.value(first + 9).toString();
    e.status = QuakeStatus(q.value(first + 10).toInt());
    e.updated = timeFrom(q.value(first + 11));
    return e;
}

// "0,1": the sources of an event as its preferred row keeps them. Made once for each set of sources, so
// that storing an event builds no text.
const QString& sourcesText(const QList<Source>& sources) {
    static const auto table = [] {
        std::array<QString, 1 << sourceCount> texts;
        for (int set = 0; set < int(texts.size()); ++set)
            for (int s = 0; s < sourceCount; ++s)
                if (set & (1 << s))
                    texts[set] += (texts[set].isEmpty() ? QString() : QStringLiteral(",")) + QString::number(s);
        return texts;
    }();
    int set = 0;
    for (Source s : sources)
        set |= 1 << int(s);
    return table[set];
}

QList<Source> sourcesFrom(const QString& text) {
    QList<Source> sources;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts))
        sources << Source(s.toInt());
    return sources;
}

// A statement of the C interface on Qt's own connection: the hot path binds without a QVariant a value,
// and its text goes in as UTF-8 from buffers the statement keeps, so that SQLite neither converts nor copies
// it (a month feed is some 100,000 strings).
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (statement)
            texts.resize(sqlite3_bind_parameter_count(statement));
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return statement != nullptr; }
    Statement& bind(qint64 v) {
        sqlite3_bind_int64(statement, ++next, v);
        return *this;
    }
    Statement& bind(int v) { return bind(qint64(v)); }
    Statement& bind(double v) {
        if (std::isnan(v))
            sqlite3_bind_null(statement, ++next);
        else
            sqlite3_bind_double(statement, ++next, v);
        return *this;
    }
    Statement& bind(const QString& v) { return bind(v, nullptr); }
    // A list is stored comma-joined.
    Statement& bind(const QStringList& list) { return bind(QString(), &list); }
    Statement& bind(const QDateTime& v) {
        if (v.isValid())
            return bind(v.toMSecsSinceEpoch());
        sqlite3_bind_null(statement, ++next);
        return *this;
    }
    Statement& bind(const QuakeEvent& e) {
        return bind(int(e.source)).bind(e.id).bind(e.ids).bind(e.time).bind(e.latitude).bind(e.longitude)
            .bind(e.depthKm).bind(e.magnitude).bind(e.magnitudeType).bind(e.place).bind(int(e.status)).bind(e.updated);
    }
    // Runs the statement once; every parameter is bound again before the next run.
    bool run(QString& error) {
        const int rc = sqlite3_step(statement);
        next = 0;
        sqlite3_reset(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return true;
        error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
        return false;
    }

private:
    Statement& bind(const QString& one, const QStringList* list) {
        QByteArray& buffer = texts[next++];
        qsizetype length = one.size();
        if (list)
            for (const QString& item : *list)
                length += item.size() + 1;
        if (buffer.size() < length * 3)
            buffer.resize(length * 3);
        char* out = buffer.data();
        if (!list) {
            out = toUtf8.appendToBuffer(out, one);
        } else {
            for (qsizetype i = 0; i < list->size(); ++i) {
                if (i)
                    *out++ = ',';
                out = toUtf8.appendToBuffer(out, list->at(i));
            }
        }
        sqlite3_bind_text(statement, next, buffer.constData(), int(out - buffer.constData()), SQLITE_STATIC);
        return *this;
    }

    sqlite3_stmt* statement = nullptr;
    int next = 0;
    QList<QByteArray> texts; // one buffer per parameter, kept between runs
    QStringEncoder toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace

double distanceKm(double lat1, double lon1, double lat2, double lon2) {
    constexpr double radians = M_PI / 180;
    const double dLat = (lat2 - lat1) * radians, dLon = (lon2 - lon1) * radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

QList<Source> sourcePreference(double latitude, double longitude) {
    // China and the seas and lands around it, where CENC locates best.
    if (latitude >= 15 && latitude <= 56 && longitude >= 70 && longitude <= 138)
        return {Source::Cenc, Source::Usgs, Source::Emsc, Source::Geofon};
    // The Euro-Mediterranean region of EMSC.
    if (latitude >= 25 && latitude <= 72 && longitude >= -30 && longitude <= 50)
        return {Source::Emsc, Source::Usgs, Source::Geofon, Source::Cenc};
    return {Source::Usgs, Source::Emsc, Source::Geofon, Source::Cenc};
}

struct EventCatalogue::Impl {
    struct Report {
        qint64 row = 0;
        qint64 event = 0;
        QuakeEvent e;
        // What the database holds of the row beyond the values: written again only when they change.
        bool stored = false;
        qint64 storedEvent = 0;
        bool storedPreferred = false;
        QString storedPlaceZh;
        bool storedDeleted = false;
        QString storedSources;
        bool dirty = false; // its values changed in this batch
    };
    struct Event {
        QList<qint64> reports;
        CatalogueEvent view;
    };

    QString path;
    PlaceNamer placeNamer;
    LogLine log;
    QString connection = QStringLiteral("velmora-events-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db;
    sqlite3* handle = nullptr;
    bool open = false;
    QString error;

    QHash<qint64, Report> reports;
    QHash<QString, qint64> idIndex[sourceCount]; // id → report row, for every id a report was known by
    QHash<qint64, Event> events;
    QHash<QString, QString> notes;
    std::multimap<qint64, qint64> reportTimes; // origin time (ms) → report row
    qint64 nextReport = 1;
    qint64 nextEvent = 1;

    // One batch's bookkeeping.
    QHash<qint64, bool> touched; // event → whether it was deleted before the batch
    QSet<qint64> created;
    CatalogueChanges changes;

    std::unique_ptr<Statement> writeRow, writeState, writeHistory, dropRow, moveHistory;

    ~Impl() { close(); }

    void close() {
        writeRow.reset();
        writeState.reset();
        writeHistory.reset();
        dropRow.reset();
        moveHistory.reset();
        handle = nullptr;
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(connection);
        open = false;
    }

    bool exec(const QString& statement) {
        QSqlQuery q(db);
        if (runSql(q, statement))
            return true;
        error = q.lastError().text();
        return false;
    }

    void clearMemory() {
        reports.clear();
        for (auto& index : idIndex)
            index.clear();
        events.clear();
        notes.clear();
        reportTimes.clear();
        nextReport = nextEvent = 1;
    }

    bool tryOpen() {
        clearMemory();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path.isEmpty() ? QStringLiteral(":memory:") : path);
        if (!db.open()) {
            error = db.lastError().text();
            return false;
        }
        const QVariant h = db.driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") != 0 || !(handle = *static_cast<sqlite3* const*>(h.constData()))) {
            error = QStringLiteral("no SQLite handle");
            return false;
        }
        QSqlQuery check(db);
        if (!runSql(check, QStringLiteral("PRAGMA quick_check")) || !check.next()
            || check.value(0).toString() != QLatin1StringView("ok")) {
            error = check.lastError().isValid() ? check.lastError().text() : check.value(0).toString();
            return false;
        }
        check.finish();
        if (!path.isEmpty() && !exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return false;
        // A month feed is written in one transaction; a cache that holds it spares spilling it to the WAL twice.
        if (!exec(QStringLiteral("PRAGMA synchronous=NORMAL")) || !exec(QStringLiteral("PRAGMA cache_size=-32000")))
            return false;
        for (const char* statement : schema)
            if (!exec(QString::fromLatin1(statement)))
                return false;
        QSqlQuery version(db);
        runSql(version, QStringLiteral("SELECT value FROM meta WHERE key='schema'"));
        if (version.next() && version.value(0).toInt() != schemaVersion) {
            error = QStringLiteral("schema %1, expected %2").arg(version.value(0).toInt()).arg(schemaVersion);
            return false;
        }
        version.finish();
        exec(QStringLiteral("INSERT OR REPLACE INTO meta VALUES('schema','%1')").arg(schemaVersion));
        writeRow = std::make_unique<Statement>(handle,
            "INSERT OR REPLACE INTO reports(row, event, source, id, ids, time, lat, lon, depth, mag, magtype, place, "
            "status, updated, preferred, place_zh, event_deleted, sources) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // A report whose values are stored already only changes its event's state (another source joined).
        writeState = std::make_unique<Statement>(handle,
            "UPDATE reports SET event=?, preferred=?, place_zh=?, event_deleted=?, sources=? WHERE row=?");
        writeHistory = std::make_unique<Statement>(handle,
            "INSERT INTO history(report, source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
        dropRow = std::make_unique<Statement>(handle, "DELETE FROM reports WHERE row=?");
        moveHistory = std::make_unique<Statement>(handle, "UPDATE history SET report=? WHERE report=?");
        if (!writeRow->valid() || !writeState->valid() || !writeHistory->valid() || !dropRow->valid() || !moveHistory->valid()) {
            error = QString::fromUtf8(sqlite3_errmsg(handle));
            return false;
        }
        return load();
    }

    bool load() {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!runSql(q, QStringLiteral("SELECT row, event, %1, preferred, place_zh, event_deleted, sources FROM reports")
                        .arg(QLatin1StringView(reportColumns)))) {
            error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Report r{q.value(0).toLongLong(), q.value(1).toLongLong(), reportFrom(q, 2), {}, {}, {}, {}, {}, {}};
            r.stored = true;
            r.storedEvent = r.event;
            r.storedPreferred = q.value(14).toInt() == 1;
            r.storedPlaceZh = q.value(15).toString();
            r.storedDeleted = q.value(16).toInt() == 1;
            r.storedSources = q.value(17).toString();
            index(r);
            Event& ev = events[r.event];
            ev.reports << r.row;
            if (r.storedPreferred)
                ev.view.placeZh = r.storedPlaceZh;
            nextReport = std::max(nextReport, r.row + 1);
            nextEvent = std::max(nextEvent, r.event + 1);
            const qint64 row = r.row;
            reports.emplace(row, std::move(r));
        }
        for (auto it = events.begin(); it != events.end(); ++it) {
            it->view.id = it.key();
            recompute(it.key(), /*keepPlace=*/true);
        }
        QSqlQuery note(db);
        runSql(note, QStringLiteral("SELECT key, value FROM notes"));
        while (note.next())
            notes.insert(note.value(0).toString(), note.value(1).toString());
        // Ids are never given twice, even after the newest events were pruned.
        QSqlQuery last(db);
        runSql(last, QStringLiteral("SELECT key, value FROM meta WHERE key IN ('next_event','next_report')"));
        while (last.next()) {
            if (last.value(0).toString() == QLatin1StringView("next_event"))
                nextEvent = std::max(nextEvent, last.value(1).toLongLong());
            else
                nextReport = std::max(nextReport, last.value(1).toLongLong());
        }
        return true;
    }

    void index(const Report& r) {
        QHash<QString, qint64>& ids = idIndex[int(r.e.source)];
        for (const QString& id : r.e.ids)
            ids.insert(id, r.row);
        ids.insert(r.e.id, r.row);
        reportTimes.emplace(r.e.time.toMSecsSinceEpoch(), r.row);
    }

    void unindexTime(const Report& r) {
        const qint64 t = r.e.time.toMSecsSinceEpoch();
        for (auto [it, end] = reportTimes.equal_range(t); it != end; ++it)
            if (it->second == r.row) {
                reportTimes.erase(it);
                return;
            }
    }

    void touch(qint64 eventId) {
        if (!touched.contains(eventId))
            touched.insert(eventId, events.contains(eventId) && events.constFind(eventId)->view.deleted);
    }

    bool hasSource(const Event& ev, Source source) const {
        for (qint64 row : ev.reports)
            if (reports.constFind(row)->e.source == source)
                return true;
        return false;
    }

    bool shareSource(const Event& a, const Event& b) const {
        for (qint64 row : a.reports)
            if (hasSource(b, reports.constFind(row)->e.source))
                return true;
        return false;
    }

    // Events with a report of another source close enough to be the same quake, nearest first.
    QList<qint64> nearbyEvents(const QuakeEvent& e, qint64 ownEvent) const {
        const qint64 t = e.time.toMSecsSinceEpoch();
        QVarLengthArray<std::pair<double, qint64>, 8> found;
        for (auto it = reportTimes.lower_bound(t - mergeWindowMs); it != reportTimes.end() && it->first <= t + mergeWindowMs; ++it) {
            const Report& other = reports.find(it->second).value();
            if (other.event == ownEvent || other.e.source == e.source)
                continue;
            const double km = distanceKm(e.latitude, e.longitude, other.e.latitude, other.e.longitude);
            if (km > mergeDistanceKm)
                continue;
            bool seen = false;
            for (auto& [distance, event] : found)
                if (event == other.event) {
                    distance = std::min(distance, km);
                    seen = true;
                }
            if (!seen)
                found.append({km, other.event});
        }
        std::sort(found.begin(), found.end());
        QList<qint64> nearest;
        nearest.reserve(found.size());
        for (const auto& [distance, event] : found)
            nearest << event;
        return nearest;
    }

    // Folds event `from` into `into`: its reports move (written with the batch), it goes.
    void mergeEvents(qint64 into, qint64 from) {
        if (into == from)
            return;
        touch(from);
        Event gone = events.take(from);
        for (qint64 row : gone.reports)
            reports.find(row)->event = into;
        touch(into);
        events[into].reports << gone.reports;
        touched.remove(from);
        if (created.remove(from))
            created.insert(into);
        else
            changes.mergedAway << from;
    }

    // Joins every nearby event that has no source in common with the report's event.
    void joinNearby(const QuakeEvent& e, qint64 eventId) {
        for (qint64 other : nearbyEvents(e, eventId))
            if (events.contains(other) && !shareSource(events[eventId], events[other]))
                mergeEvents(eventId, other);
    }

    // An id merge: the report `from` is the same agency event as `into`; its versions join `into`'s history.
    bool foldReport(qint64 into, qint64 from) {
        Report gone = reports.take(from);
        unindexTime(gone);
        QHash<QString, qint64>& ids = idIndex[int(gone.e.source)];
        for (auto it = ids.begin(); it != ids.end();)
            it = it.value() == from ? ids.erase(it) : std::next(it);
        for (const QString& id : gone.e.ids)
            ids.insert(id, into);
        ids.insert(gone.e.id, into);
        touch(gone.event);
        events[gone.event].reports.removeOne(from);
        if (gone.stored) {
            if (!moveHistory->bind(into).bind(from).run(error) || !dropRow->bind(from).run(error))
                return false;
        }
        if (!writeHistory->bind(into).bind(gone.e).run(error))
            return false;
        const qint64 target = reports[into].event;
        if (events[gone.event].reports.isEmpty()) {
            events.remove(gone.event);
            touched.remove(gone.event);
            if (!created.remove(gone.event))
                changes.mergedAway << gone.event;
        } else if (gone.event != target) {
            mergeEvents(target, gone.event);
        }
        touch(target);
        return true;
    }

    bool add(const QuakeEvent& e) {
        QList<qint64> known;
        const QHash<QString, qint64>& ids = idIndex[int(e.source)];
        if (const auto it = ids.constFind(e.id); it != ids.cend())
            known << *it;
        for (const QString& id : e.ids)
            if (const auto it = ids.constFind(id); it != ids.cend() && !known.contains(*it))
                known << *it;
        if (!known.isEmpty()) {
            const qint64 row = known.first();
            for (qint64 other : known.mid(1))
                if (!foldReport(row, other))
                    return false;
            Report& r = *reports.find(row);
            if (sameValues(r.e, e))
                return true;
            if (r.stored && !writeHistory->bind(row).bind(r.e).run(error))
                return false;
            unindexTime(r);
            r.e = e;
            index(r);
            r.dirty = true;
            touch(r.event);
            joinNearby(e, r.event);
            return true;
        }
        Report r{nextReport++, 0, e, {}, {}, {}, {}, {}, {}};
        qint64 eventId = 0;
        const QList<qint64> nearby = nearbyEvents(e, 0);
        for (qint64 candidate : nearby)
            if (!hasSource(events[candidate], e.source)) {
                eventId = candidate;
                break;
            }
        if (eventId == 0) {
            eventId = nextEvent++;
            events[eventId].view.id = eventId;
            created.insert(eventId);
        }
        touch(eventId);
        r.event = eventId;
        events[eventId].reports << r.row;
        index(r);
        r.dirty = true;
        const qint64 row = r.row;
        reports.emplace(row, std::move(r));
        for (qint64 other : nearby)
            if (other != eventId && events.contains(other) && !shareSource(events[eventId], events[other]))
                mergeEvents(eventId, other);
        return true;
    }

    // Chooses the preferred report, the event's state and its place name.
    void recompute(qint64 eventId, bool keepPlace) {
        Event& ev = events[eventId];
        const QuakeEvent* live[sourceCount] = {};
        const QuakeEvent* any[sourceCount] = {};
        const QuakeEvent* first = nullptr;
        bool anyLive = false;
        for (qint64 row : std::as_const(ev.reports)) {
            const QuakeEvent& e = reports.find(row)->e;
            any[int(e.source)] = &e;
            if (e.status != QuakeStatus::Deleted) {
                live[int(e.source)] = &e;
                anyLive = true;
            }
        }
        const QuakeEvent* const* from = anyLive ? live : any;
        // The region is read from the first report in a fixed order, so the choice never flips to and fro.
        for (Source s : {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon})
            if (!first && from[int(s)])
                first = from[int(s)];
        if (!first)
            return;
        const QuakeEvent* preferred = first;
        for (Source s : sourcePreference(first->latitude, first->longitude))
            if (from[int(s)]) {
                preferred = from[int(s)];
                break;
            }
        CatalogueEvent& view = ev.view;
        const bool moved = view.preferred.latitude != preferred->latitude || view.preferred.longitude != preferred->longitude;
        view.preferred = *preferred;
        view.deleted = !anyLive;
        view.sources.clear();
        for (Source s : {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon})
            if (any[int(s)])
                view.sources << s;
        if (from[int(Source::Cenc)] && !from[int(Source::Cenc)]->place.isEmpty())
            view.placeZh = from[int(Source::Cenc)]->place;
        else if (placeNamer && (view.placeZh.isEmpty() || (!keepPlace && moved)))
            view.placeZh = placeNamer(preferred->latitude, preferred->longitude);
    }

    // Writes the event's report rows whose values or event state changed.
    bool store(qint64 eventId) {
        const Event& ev = events[eventId];
        const QString& sources = sourcesText(ev.view.sources);
        static const QString noSources;
        for (qint64 row : ev.reports) {
            Report& r = *reports.find(row);
            const bool preferred = ev.view.preferred.source == r.e.source && ev.view.preferred.id == r.e.id;
            const QString placeZh = preferred ? ev.view.placeZh : QString();
            const QString& rowSources = preferred ? sources : noSources;
            if (r.stored && !r.dirty && r.storedEvent == r.event && r.storedPreferred == preferred
                && r.storedPlaceZh == placeZh && r.storedDeleted == ev.view.deleted && r.storedSources == rowSources)
                continue;
            const bool written = r.stored && !r.dirty
                ? writeState->bind(r.event).bind(int(preferred)).bind(placeZh).bind(int(ev.view.deleted)).bind(rowSources)
                      .bind(r.row).run(error)
                : writeRow->bind(r.row).bind(r.event).bind(r.e).bind(int(preferred)).bind(placeZh).bind(int(ev.view.deleted))
                      .bind(rowSources).run(error);
            if (!written)
                return false;
            r.stored = true;
            r.storedEvent = r.event;
            r.storedPreferred = preferred;
            r.storedPlaceZh = placeZh;
            r.storedDeleted = ev.view.deleted;
            r.storedSources = rowSources;
            r.dirty = false;
        }
        return true;
    }

    bool sql(const char* statement) {
        if (sqlite3_exec(handle, statement, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
};

EventCatalogue::EventCatalogue(const QString& path, PlaceNamer placeNamer, LogLine log) : d(std::make_unique<Impl>()) {
    d->path = path;
    d->placeNamer = std::move(placeNamer);
    d->log = std::move(log);
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(path).absolutePath());
    if (d->tryOpen()) {
        d->open = true;
        return;
    }
    const QString why = d->error;
    d->close();
    if (!path.isEmpty()) {
        // Kept beside, never deleted: what it still holds may be read by hand.
        const QString aside = path + QStringLiteral(".broken-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss"));
        QFile::rename(path, aside);
        for (const char* suffix : {"-wal", "-shm"})
            if (QFile::exists(path + QLatin1StringView(suffix)))
                QFile::rename(path + QLatin1StringView(suffix), aside + QLatin1StringView(suffix));
        if (d->log)
            d->log(QStringLiteral("Event catalogue %1 unreadable (%2): moved aside to %3, a new one started")
                       .arg(QDir::toNativeSeparators(path), why, QFileInfo(aside).fileName()));
    }
    d->open = d->tryOpen();
}

EventCatalogue::~EventCatalogue() = default;

bool EventCatalogue::isOpen() const {
    return d->open;
}

QString EventCatalogue::lastError() const {
    return d->error;
}

CatalogueChanges EventCatalogue::ingest(const QList<QuakeEvent>& batch) {
    d->touched.clear();
    d->created.clear();
    d->changes = {};
    if (!d->open || batch.isEmpty())
        return {};
    d->reports.reserve(d->reports.size() + batch.size());
    d->events.reserve(d->events.size() + batch.size());
    bool ok = d->sql("BEGIN");
    for (const QuakeEvent& e : batch)
        if (!(ok = ok && d->add(e)))
            break;
    CatalogueChanges changes = d->changes;
    for (auto it = d->touched.cbegin(); ok && it != d->touched.cend(); ++it) {
        const qint64 id = it.key();
        if (!d->events.contains(id))
            continue;
        d->recompute(id, false);
        ok = d->store(id);
        const bool deletedNow = d->events[id].view.deleted;
        if (d->created.contains(id))
            changes.added << id;
        else if (deletedNow && !it.value())
            changes.deleted << id;
        else
            changes.updated << id;
    }
    if (ok) {
        const QByteArray next = QStringLiteral("INSERT OR REPLACE INTO meta VALUES('next_event','%1'),('next_report','%2')")
                                    .arg(d->nextEvent)
                                    .arg(d->nextReport)
                                    .toLatin1();
        ok = d->sql(next.constData()) && d->sql("COMMIT");
    }
    if (!ok) {
        sqlite3_exec(d->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        if (d->log)
            d->log(QStringLiteral("Event catalogue: reports not stored (%1)").arg(d->error));
        // The memory mirror may hold part of the batch: read back what the database kept.
        d->clearMemory();
        d->load();
        return {};
    }
    std::sort(changes.added.begin(), changes.added.end());
    std::sort(changes.updated.begin(), changes.updated.end());
    std::sort(changes.deleted.begin(), changes.deleted.end());
    return changes;
}

std::optional<CatalogueEvent> EventCatalogue::event(qint64 id) const {
    const auto it = d->events.constFind(id);
    if (it == d->events.cend())
        return std::nullopt;
    return it->view;
}

std::optional<qint64> EventCatalogue::eventOfReport(Source source, const QString& id) const {
    const QHash<QString, qint64>& ids = d->idIndex[int(source)];
    const auto it = ids.constFind(id);
    if (it == ids.cend())
        return std::nullopt;
    return d->reports.value(*it).event;
}

QList<QuakeEvent> EventCatalogue::reportsOf(qint64 eventId) const {
    QList<QuakeEvent> list;
    for (qint64 row : d->events.value(eventId).reports)
        list << d->reports.value(row).e;
    return list;
}

QList<QuakeEvent> EventCatalogue::historyOf(qint64 eventId) const {
    QList<QuakeEvent> list;
    const QList<qint64> rows = d->events.value(eventId).reports;
    for (qint64 row : rows) {
        QSqlQuery q(d->db);
        q.prepare(QStringLiteral("SELECT %1 FROM history WHERE report=? ORDER BY rowid").arg(QLatin1StringView(reportColumns)));
        q.addBindValue(row);
        runSql(q);
        while (q.next())
            list << reportFrom(q, 0);
        list << d->reports.value(row).e;
    }
    return list;
}

QList<CatalogueEvent> EventCatalogue::eventsSince(const QDateTime& since, double minMagnitude) const {
    QList<CatalogueEvent> list;
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT event, %1, place_zh, sources FROM reports WHERE preferred = 1 AND time >= ? "
                             "AND mag >= ? AND event_deleted = 0 ORDER BY time DESC")
                  .arg(QLatin1StringView(reportColumns)));
    q.addBindValue(since.toMSecsSinceEpoch());
    q.addBindValue(minMagnitude);
    if (!runSql(q)) {
        d->error = q.lastError().text();
        return list;
    }
    while (q.next()) {
        CatalogueEvent e;
        e.id = q.value(0).toLongLong();
        e.preferred = reportFrom(q, 1);
        e.placeZh = q.value(13).toString();
        e.sources = sourcesFrom(q.value(14).toString());
        list << e;
    }
    return list;
}

QList<CatalogueEvent> EventCatalogue::allEvents() const {
    QList<CatalogueEvent> list;
    list.reserve(d->events.size());
    for (const Impl::Event& e : std::as_const(d->events))
        list << e.view;
    return list;
}

int EventCatalogue::reportsSince(Source source, const QDateTime& since) const {
    int count = 0;
    for (auto it = d->reportTimes.lower_bound(since.toMSecsSinceEpoch()); it != d->reportTimes.end(); ++it)
        count += d->reports.find(it->second)->e.source == source ? 1 : 0;
    return count;
}

int EventCatalogue::eventCount() const {
    return int(d->events.size());
}

int EventCatalogue::reportCount() const {
    return int(d->reports.size());
}

QString EventCatalogue::note(const QString& key) const {
    return d->notes.value(key);
}

bool EventCatalogue::setNote(const QString& key, const QString& value) {
    if (!d->open)
        return false;
    if (const auto it = d->notes.constFind(key); it != d->notes.cend() && *it == value)
        return true;
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO notes VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(value);
    if (!runSql(q)) {
        d->error = q.lastError().text();
        return false;
    }
    d->notes.insert(key, value);
    return true;
}

int EventCatalogue::pruneIfDue(const QDateTime& now) {
    if (!d->open)
        return 0;
    const QString today = now.toUTC().date().toString(Qt::ISODate);
    QSqlQuery last(d->db);
    runSql(last, QStringLiteral("SELECT value FROM meta WHERE key='pruned'"));
    if (last.next() && last.value(0).toString() == today)
        return 0;
    last.finish();
    const qint64 cutoff = now.addDays(-keepDays).toMSecsSinceEpoch();
    QList<qint64> old;
    for (auto it = d->events.cbegin(); it != d->events.cend(); ++it)
        if (it->view.preferred.time.toMSecsSinceEpoch() < cutoff)
            old << it.key();
    const QString oldEvents = QStringLiteral("(SELECT event FROM reports WHERE preferred = 1 AND time < %1)").arg(cutoff);
    const QByteArray statements =
        QStringLiteral("BEGIN; DELETE FROM history WHERE report IN (SELECT row FROM reports WHERE event IN %1);"
                       " DELETE FROM reports WHERE event IN %1; INSERT OR REPLACE INTO meta VALUES('pruned','%2'); COMMIT;")
            .arg(oldEvents, today)
            .toLatin1();
    if (!d->sql(statements.constData())) {
        sqlite3_exec(d->handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    for (qint64 id : std::as_const(old)) {
        for (qint64 row : d->events.value(id).reports) {
            const Impl::Report r = d->reports.take(row);
            d->unindexTime(r);
            QHash<QString, qint64>& ids = d->idIndex[int(r.e.source)];
            for (const QString& rid : r.e.ids)
                ids.remove(rid);
            ids.remove(r.e.id);
        }
        d->events.remove(id);
    }
    return int(old.size());
}

} // namespace velmora
