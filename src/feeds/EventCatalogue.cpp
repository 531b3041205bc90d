#include "feeds/EventCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <cmath>

namespace velmora {

namespace {

constexpr qint64 mergeWindowMs = 120'000;
constexpr double mergeDistanceKm = 150;
constexpr int schemaVersion = 1;

const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    // Reports: one row per agency event, its current values; `ids` joins every id it was known by.
    "CREATE TABLE IF NOT EXISTS reports(row INTEGER PRIMARY KEY, event INTEGER NOT NULL, source INTEGER NOT NULL,"
    " id TEXT NOT NULL, ids TEXT, time INTEGER, lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT,"
    " status INTEGER, updated INTEGER)",
    "CREATE INDEX IF NOT EXISTS reports_event ON reports(event)",
    // Earlier versions of reports, replaced by an update.
    "CREATE TABLE IF NOT EXISTS history(report INTEGER NOT NULL, source INTEGER, id TEXT, ids TEXT, time INTEGER,"
    " lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT, status INTEGER, updated INTEGER)",
    "CREATE INDEX IF NOT EXISTS history_report ON history(report)",
    // Events: the preferred report's values, for queries by time.
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time INTEGER, lat REAL, lon REAL, depth REAL,"
    " mag REAL, magtype TEXT, place TEXT, place_zh TEXT, status INTEGER, source INTEGER, report_id TEXT,"
    " deleted INTEGER, sources TEXT)",
    "CREATE INDEX IF NOT EXISTS events_time ON events(time)",
};

QString idKey(Source source, const QString& id) {
    return QString::number(int(source)) + u'|' + id;
}

bool sameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool sameValues(const QuakeEvent& a, const QuakeEvent& b) {
    return a.source == b.source && a.id == b.id && a.ids == b.ids && a.time == b.time && a.latitude == b.latitude
           && a.longitude == b.longitude && a.depthKm == b.depthKm && sameDouble(a.magnitude, b.magnitude)
           && a.magnitudeType == b.magnitudeType && a.place == b.place && a.status == b.status && a.updated == b.updated;
}

QVariant msOrNull(const QDateTime& t) {
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant(QMetaType::fromType<qint64>());
}

QDateTime timeFrom(const QVariant& v) {
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

QVariant magOrNull(double m) {
    return std::isnan(m) ? QVariant(QMetaType::fromType<double>()) : QVariant(m);
}

// Binds the report's values in the order of the columns source … updated.
void bindReport(QSqlQuery& q, const QuakeEvent& e) {
    q.addBindValue(int(e.source));
    q.addBindValue(e.id);
    q.addBindValue(e.ids.join(u','));
    q.addBindValue(msOrNull(e.time));
    q.addBindValue(e.latitude);
    q.addBindValue(e.longitude);
    q.addBindValue(e.depthKm);
    q.addBindValue(magOrNull(e.magnitude));
    q.addBindValue(e.magnitudeType);
    q.addBindValue(e.place);
    q.addBindValue(int(e.status));
    q.addBindValue(msOrNull(e.updated));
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

QString sourcesText(const QList<Source>& sources) {
    QStringList names;
    for (Source s : sources)
        names << QString::number(int(s));
    return names.join(u',');
}

QList<Source> sourcesFrom(const QString& text) {
    QList<Source> sources;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts))
        sources << Source(s.toInt());
    return sources;
}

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
    bool open = false;
    QString error;

    QHash<qint64, Report> reports;
    QHash<QString, qint64> idIndex; // source|id → report row, for every id a report was known by
    QHash<qint64, Event> events;
    std::multimap<qint64, qint64> reportTimes; // origin time (ms) → report row
    qint64 nextReport = 1;
    qint64 nextEvent = 1;

    // One batch's bookkeeping.
    QSet<qint64> touched, created;
    CatalogueChanges changes;

    ~Impl() { close(); }

    void close() {
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(connection);
        open = false;
    }

    bool exec(const QString& statement) {
        QSqlQuery q(db);
        if (q.exec(statement))
            return true;
        error = q.lastError().text();
        return false;
    }

    void clearMemory() {
        reports.clear();
        idIndex.clear();
        events.clear();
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
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
            || check.value(0).toString() != QLatin1StringView("ok")) {
            error = check.lastError().isValid() ? check.lastError().text() : check.value(0).toString();
            return false;
        }
        check.finish();
        if (!path.isEmpty() && !exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return false;
        if (!exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
            return false;
        for (const char* statement : schema)
            if (!exec(QString::fromLatin1(statement)))
                return false;
        QSqlQuery version(db);
        version.exec(QStringLiteral("SELECT value FROM meta WHERE key='schema'"));
        if (version.next() && version.value(0).toInt() != schemaVersion) {
            error = QStringLiteral("schema %1, expected %2").arg(version.value(0).toInt()).arg(schemaVersion);
            return false;
        }
        version.finish();
        exec(QStringLiteral("INSERT OR REPLACE INTO meta VALUES('schema','%1')").arg(schemaVersion));
        return load();
    }

    bool load() {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT row, event, source, id, ids, time, lat, lon, depth, mag, magtype, place, "
                                   "status, updated FROM reports"))) {
            error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Report r{q.value(0).toLongLong(), q.value(1).toLongLong(), reportFrom(q, 2)};
            index(r);
            events[r.event].reports << r.row;
            nextReport = std::max(nextReport, r.row + 1);
            reports.insert(r.row, std::move(r));
        }
        if (!q.exec(QStringLiteral("SELECT id, place_zh, deleted FROM events"))) {
            error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            nextEvent = std::max(nextEvent, id + 1);
            auto it = events.find(id);
            if (it == events.end())
                continue; // an event without reports: dropped below
            it->view.id = id;
            it->view.placeZh = q.value(1).toString();
        }
        for (auto it = events.begin(); it != events.end(); ++it) {
            it->view.id = it.key();
            nextEvent = std::max(nextEvent, it.key() + 1);
            recompute(it.key(), /*keepPlace=*/true);
        }
        return true;
    }

    void index(const Report& r) {
        for (const QString& id : r.e.ids)
            idIndex.insert(idKey(r.e.source, id), r.row);
        idIndex.insert(idKey(r.e.source, r.e.id), r.row);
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

    bool hasSource(const Event& ev, Source source, qint64 exceptReport = 0) const {
        for (qint64 row : ev.reports)
            if (row != exceptReport && reports.value(row).e.source == source)
                return true;
        return false;
    }

    bool shareSource(const Event& a, const Event& b) const {
        for (qint64 row : a.reports)
            if (hasSource(b, reports.value(row).e.source))
                return true;
        return false;
    }

    // Events with a report of another source close enough to be the same quake, nearest first.
    QList<qint64> nearbyEvents(const QuakeEvent& e, qint64 ownEvent) const {
        const qint64 t = e.time.toMSecsSinceEpoch();
        QList<QPair<double, qint64>> found;
        for (auto it = reportTimes.lower_bound(t - mergeWindowMs); it != reportTimes.end() && it->first <= t + mergeWindowMs; ++it) {
            const Report& other = reports[it->second];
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
        for (const auto& [distance, event] : found)
            nearest << event;
        return nearest;
    }

    // Folds event `from` into `into`: its reports move, it goes.
    bool mergeEvents(qint64 into, qint64 from) {
        if (into == from)
            return true;
        Event gone = events.take(from);
        for (qint64 row : gone.reports)
            reports[row].event = into;
        events[into].reports << gone.reports;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE reports SET event=? WHERE event=?"));
        q.addBindValue(into);
        q.addBindValue(from);
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM events WHERE id=?"));
        del.addBindValue(from);
        if (!q.exec() || !del.exec()) {
            error = q.lastError().isValid() ? q.lastError().text() : del.lastError().text();
            return false;
        }
        touched.remove(from);
        touched.insert(into);
        if (created.remove(from))
            created.insert(into);
        else
            changes.mergedAway << from;
        return true;
    }

    // Joins every nearby event that has no source in common with the report's event.
    bool joinNearby(const QuakeEvent& e, qint64 eventId) {
        for (qint64 other : nearbyEvents(e, eventId))
            if (events.contains(other) && !shareSource(events[eventId], events[other]))
                if (!mergeEvents(eventId, other))
                    return false;
        return true;
    }

    bool insertReport(Report& r) {
        static const QString sql = QStringLiteral(
            "INSERT INTO reports(row, event, source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        if (!insertQuery)
            insertQuery = prepared(sql);
        insertQuery->addBindValue(r.row);
        insertQuery->addBindValue(r.event);
        bindReport(*insertQuery, r.e);
        return run(*insertQuery);
    }

    bool updateReport(const Report& old, const QuakeEvent& now) {
        if (!historyQuery)
            historyQuery = prepared(QStringLiteral("INSERT INTO history(report, source, id, ids, time, lat, lon, depth, mag, "
                                                   "magtype, place, status, updated) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        if (!updateQuery)
            updateQuery = prepared(QStringLiteral("UPDATE reports SET source=?, id=?, ids=?, time=?, lat=?, lon=?, depth=?, "
                                                  "mag=?, magtype=?, place=?, status=?, updated=? WHERE row=?"));
        historyQuery->addBindValue(old.row);
        bindReport(*historyQuery, old.e);
        bindReport(*updateQuery, now);
        updateQuery->addBindValue(old.row);
        return run(*historyQuery) && run(*updateQuery);
    }

    // An id merge: the report `from` is the same agency event as `into`; its versions join `into`'s history.
    bool foldReport(qint64 into, qint64 from) {
        Report gone = reports.take(from);
        unindexTime(gone);
        for (auto it = idIndex.begin(); it != idIndex.end();)
            it = it.value() == from ? idIndex.erase(it) : std::next(it);
        for (const QString& id : gone.e.ids)
            idIndex.insert(idKey(gone.e.source, id), into);
        idIndex.insert(idKey(gone.e.source, gone.e.id), into);
        events[gone.event].reports.removeOne(from);
        QSqlQuery history(db), move(db), del(db);
        history.prepare(QStringLiteral("INSERT INTO history(report, source, id, ids, time, lat, lon, depth, mag, magtype, "
                                       "place, status, updated) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        history.addBindValue(into);
        bindReport(history, gone.e);
        move.prepare(QStringLiteral("UPDATE history SET report=? WHERE report=?"));
        move.addBindValue(into);
        move.addBindValue(from);
        del.prepare(QStringLiteral("DELETE FROM reports WHERE row=?"));
        del.addBindValue(from);
        if (!run(move) || !run(history) || !run(del))
            return false;
        const qint64 target = reports[into].event;
        if (events[gone.event].reports.isEmpty()) {
            events.remove(gone.event);
            QSqlQuery dropEvent(db);
            dropEvent.prepare(QStringLiteral("DELETE FROM events WHERE id=?"));
            dropEvent.addBindValue(gone.event);
            if (!run(dropEvent))
                return false;
            touched.remove(gone.event);
            if (!created.remove(gone.event))
                changes.mergedAway << gone.event;
        } else if (gone.event != target) {
            return mergeEvents(target, gone.event);
        }
        touched.insert(target);
        return true;
    }

    bool add(const QuakeEvent& e) {
        QList<qint64> known;
        for (const QString& id : e.ids.isEmpty() ? QStringList{e.id} : e.ids)
            if (const auto it = idIndex.constFind(idKey(e.source, id)); it != idIndex.cend() && !known.contains(*it))
                known << *it;
        if (const auto it = idIndex.constFind(idKey(e.source, e.id)); it != idIndex.cend() && !known.contains(*it))
            known.prepend(*it);
        if (!known.isEmpty()) {
            const qint64 row = known.first();
            for (qint64 other : known.mid(1))
                if (!foldReport(row, other))
                    return false;
            Report& r = reports[row];
            if (sameValues(r.e, e))
                return true;
            if (!updateReport(r, e))
                return false;
            unindexTime(r);
            r.e = e;
            index(r);
            touched.insert(r.event);
            return joinNearby(e, r.event);
        }
        Report r{nextReport++, 0, e};
        const QList<qint64> nearby = nearbyEvents(e, 0);
        qint64 eventId = 0;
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
        r.event = eventId;
        if (!insertReport(r))
            return false;
        events[eventId].reports << r.row;
        index(r);
        reports.insert(r.row, r);
        touched.insert(eventId);
        return joinNearby(e, eventId);
    }

    // Chooses the preferred report and the place name; true when the event's view changed.
    void recompute(qint64 eventId, bool keepPlace) {
        Event& ev = events[eventId];
        QList<const QuakeEvent*> live, all;
        const Source byRegion[] = {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon};
        for (Source s : byRegion)
            for (qint64 row : std::as_const(ev.reports)) {
                const QuakeEvent& e = reports[row].e;
                if (e.source != s)
                    continue;
                all << &e;
                if (e.status != QuakeStatus::Deleted)
                    live << &e;
            }
        const QList<const QuakeEvent*>& from = live.isEmpty() ? all : live;
        if (from.isEmpty())
            return;
        const QuakeEvent* preferred = from.first();
        for (Source s : sourcePreference(preferred->latitude, preferred->longitude)) {
            const auto it = std::find_if(from.cbegin(), from.cend(), [s](const QuakeEvent* e) { return e->source == s; });
            if (it != from.cend()) {
                preferred = *it;
                break;
            }
        }
        CatalogueEvent& view = ev.view;
        const bool moved = view.preferred.latitude != preferred->latitude || view.preferred.longitude != preferred->longitude
                           || view.placeZh.isEmpty();
        view.preferred = *preferred;
        view.deleted = live.isEmpty();
        view.sources.clear();
        for (const QuakeEvent* e : std::as_const(all))
            if (!view.sources.contains(e->source))
                view.sources << e->source;
        const auto cenc = std::find_if(from.cbegin(), from.cend(), [](const QuakeEvent* e) { return e->source == Source::Cenc; });
        if (cenc != from.cend() && !(*cenc)->place.isEmpty())
            view.placeZh = (*cenc)->place;
        else if ((!keepPlace || view.placeZh.isEmpty()) && moved && placeNamer)
            view.placeZh = placeNamer(preferred->latitude, preferred->longitude);
    }

    bool writeEvent(const CatalogueEvent& v) {
        if (!eventQuery)
            eventQuery = prepared(QStringLiteral("INSERT OR REPLACE INTO events(id, time, lat, lon, depth, mag, magtype, place, "
                                                 "place_zh, status, source, report_id, deleted, sources) "
                                                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        QSqlQuery& q = *eventQuery;
        q.addBindValue(v.id);
        q.addBindValue(msOrNull(v.preferred.time));
        q.addBindValue(v.preferred.latitude);
        q.addBindValue(v.preferred.longitude);
        q.addBindValue(v.preferred.depthKm);
        q.addBindValue(magOrNull(v.preferred.magnitude));
        q.addBindValue(v.preferred.magnitudeType);
        q.addBindValue(v.preferred.place);
        q.addBindValue(v.placeZh);
        q.addBindValue(int(v.preferred.status));
        q.addBindValue(int(v.preferred.source));
        q.addBindValue(v.preferred.id);
        q.addBindValue(v.deleted ? 1 : 0);
        q.addBindValue(sourcesText(v.sources));
        return run(q);
    }

    std::unique_ptr<QSqlQuery> prepared(const QString& sql) {
        auto q = std::make_unique<QSqlQuery>(db);
        q->prepare(sql);
        return q;
    }

    bool run(QSqlQuery& q) {
        if (q.exec())
            return true;
        error = q.lastError().text();
        return false;
    }

    void dropPrepared() {
        insertQuery.reset();
        updateQuery.reset();
        historyQuery.reset();
        eventQuery.reset();
    }

    std::unique_ptr<QSqlQuery> insertQuery, updateQuery, historyQuery, eventQuery;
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

EventCatalogue::~EventCatalogue() {
    if (d) {
        d->dropPrepared();
        d->close();
    }
}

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
    QHash<qint64, CatalogueEvent> before;
    auto remember = [this, &before] {
        for (qint64 id : std::as_const(d->touched))
            if (!before.contains(id) && !d->created.contains(id) && d->events.contains(id))
                before.insert(id, d->events[id].view);
    };
    d->db.transaction();
    bool ok = true;
    for (const QuakeEvent& e : batch) {
        // Remember an event's view before the first change of this batch touches it.
        const auto known = d->idIndex.constFind(idKey(e.source, e.ids.isEmpty() ? e.id : e.ids.first()));
        if (known != d->idIndex.cend()) {
            const qint64 eventId = d->reports[*known].event;
            if (!before.contains(eventId) && !d->created.contains(eventId))
                before.insert(eventId, d->events[eventId].view);
        }
        for (qint64 near : d->nearbyEvents(e, 0))
            if (!before.contains(near) && !d->created.contains(near))
                before.insert(near, d->events[near].view);
        if (!(ok = d->add(e)))
            break;
        remember();
    }
    CatalogueChanges changes = d->changes;
    for (qint64 id : std::as_const(d->touched)) {
        if (!d->events.contains(id))
            continue;
        d->recompute(id, false);
        const CatalogueEvent& now = d->events[id].view;
        if (ok && !(ok = d->writeEvent(now)))
            break;
        if (d->created.contains(id)) {
            changes.added << id;
        } else {
            const CatalogueEvent was = before.value(id);
            if (now.deleted && !was.deleted)
                changes.deleted << id;
            else
                changes.updated << id;
        }
    }
    if (!ok || !d->db.commit()) {
        if (d->error.isEmpty())
            d->error = d->db.lastError().text();
        d->db.rollback();
        if (d->log)
            d->log(QStringLiteral("Event catalogue: reports not stored (%1)").arg(d->error));
        // The memory mirror may hold part of the batch: read back what the database kept.
        d->dropPrepared();
        d->clearMemory();
        d->load();
        return {};
    }
    std::sort(changes.added.begin(), changes.added.end());
    std::sort(changes.updated.begin(), changes.updated.end());
    return changes;
}

std::optional<CatalogueEvent> EventCatalogue::event(qint64 id) const {
    const auto it = d->events.constFind(id);
    if (it == d->events.cend())
        return std::nullopt;
    return it->view;
}

std::optional<qint64> EventCatalogue::eventOfReport(Source source, const QString& id) const {
    const auto it = d->idIndex.constFind(idKey(source, id));
    if (it == d->idIndex.cend())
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
        q.prepare(QStringLiteral("SELECT source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated "
                                 "FROM history WHERE report=? ORDER BY rowid"));
        q.addBindValue(row);
        q.exec();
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
    q.prepare(QStringLiteral("SELECT id, time, lat, lon, depth, mag, magtype, place, place_zh, status, source, report_id, "
                             "sources FROM events WHERE time >= ? AND mag >= ? AND deleted = 0 ORDER BY time DESC"));
    q.addBindValue(since.toMSecsSinceEpoch());
    q.addBindValue(minMagnitude);
    if (!q.exec()) {
        d->error = q.lastError().text();
        return list;
    }
    while (q.next()) {
        CatalogueEvent e;
        e.id = q.value(0).toLongLong();
        e.preferred.time = timeFrom(q.value(1));
        e.preferred.latitude = q.value(2).toDouble();
        e.preferred.longitude = q.value(3).toDouble();
        e.preferred.depthKm = q.value(4).toDouble();
        e.preferred.magnitude = q.value(5).toDouble();
        e.preferred.magnitudeType = q.value(6).toString();
        e.preferred.place = q.value(7).toString();
        e.placeZh = q.value(8).toString();
        e.preferred.status = QuakeStatus(q.value(9).toInt());
        e.preferred.source = Source(q.value(10).toInt());
        e.preferred.id = q.value(11).toString();
        e.sources = sourcesFrom(q.value(12).toString());
        list << e;
    }
    return list;
}

int EventCatalogue::eventCount() const {
    return int(d->events.size());
}

int EventCatalogue::reportCount() const {
    return int(d->reports.size());
}

int EventCatalogue::pruneIfDue(const QDateTime& now) {
    if (!d->open)
        return 0;
    const QString today = now.toUTC().date().toString(Qt::ISODate);
    QSqlQuery last(d->db);
    last.exec(QStringLiteral("SELECT value FROM meta WHERE key='pruned'"));
    if (last.next() && last.value(0).toString() == today)
        return 0;
    last.finish();
    const qint64 cutoff = now.addDays(-keepDays).toMSecsSinceEpoch();
    QList<qint64> old;
    for (auto it = d->events.cbegin(); it != d->events.cend(); ++it)
        if (it->view.preferred.time.toMSecsSinceEpoch() < cutoff)
            old << it.key();
    d->db.transaction();
    QSqlQuery q(d->db);
    const QString events = QStringLiteral("(SELECT id FROM events WHERE time < %1)").arg(cutoff);
    bool ok = q.exec(QStringLiteral("DELETE FROM history WHERE report IN (SELECT row FROM reports WHERE event IN %1)").arg(events))
              && q.exec(QStringLiteral("DELETE FROM reports WHERE event IN %1").arg(events))
              && q.exec(QStringLiteral("DELETE FROM events WHERE time < %1").arg(cutoff))
              && q.exec(QStringLiteral("INSERT OR REPLACE INTO meta VALUES('pruned','%1')").arg(today));
    if (!ok || !d->db.commit()) {
        d->error = q.lastError().text();
        d->db.rollback();
        return 0;
    }
    for (qint64 id : std::as_const(old)) {
        for (qint64 row : d->events.value(id).reports) {
            const Impl::Report r = d->reports.take(row);
            d->unindexTime(r);
            for (const QString& rid : r.e.ids)
                d->idIndex.remove(idKey(r.e.source, rid));
            d->idIndex.remove(idKey(r.e.source, r.e.id));
        }
        d->events.remove(id);
    }
    return int(old.size());
}

} // namespace velmora
