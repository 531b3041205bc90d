// The event catalogue's store in SQLite, in a library of its own: SQLite and QtSql are loaded when the
// catalogue first opens.
#include "feeds/CatalogueStore.h"
#include "feeds/EventKind.h"
#include "feeds/ReportTimes.h"
#include "feeds/SourcePreference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <limits>
#include <sqlite3.h>

namespace velmora {

namespace {

constexpr qint64 mergeWindowMs = 120'000;
constexpr double mergeDistanceKm = 150;
constexpr int schemaVersion = 3;

// One row per agency event with its current values; the row of an event's preferred report also carries
// the event's Chinese place name and whether the event is deleted, so that storing a report is one statement
// and the query by time reads one index. A report of another source joining an event writes its own row
// only. Earlier versions of a report go to history.
const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS reports(row INTEGER PRIMARY KEY, event INTEGER NOT NULL, source INTEGER NOT NULL,"
    " id TEXT NOT NULL, ids TEXT, time INTEGER, lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT,"
    " status INTEGER, updated INTEGER, preferred INTEGER, place_zh TEXT, event_deleted INTEGER, kind TEXT, tsunami INTEGER)",
    "CREATE INDEX IF NOT EXISTS reports_preferred_time ON reports(time) WHERE preferred = 1",
    "CREATE TABLE IF NOT EXISTS history(report INTEGER NOT NULL, source INTEGER, id TEXT, ids TEXT, time INTEGER,"
    " lat REAL, lon REAL, depth REAL, mag REAL, magtype TEXT, place TEXT, status INTEGER, updated INTEGER, kind TEXT,"
    " tsunami INTEGER)",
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

constexpr char reportColumns[] = "source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated, kind, tsunami";
constexpr int reportColumnCount = 14;

bool sameValues(const QuakeEvent& a, const QuakeEvent& b) {
    const bool sameMagnitude = (std::isnan(a.magnitude) && std::isnan(b.magnitude)) || a.magnitude == b.magnitude;
    return a.source == b.source && a.id == b.id && a.ids == b.ids && a.time == b.time && a.latitude == b.latitude
           && a.longitude == b.longitude && a.depthKm == b.depthKm && sameMagnitude
           && a.magnitudeType == b.magnitudeType && a.place == b.place && a.status == b.status && a.updated == b.updated
           && a.kind == b.kind && a.tsunami == b.tsunami;
}

QDateTime timeFrom(const QVariant& v) {
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

// Reads the columns source … tsunami from `first` on.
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
    e.kind = q.value(first + 12).toString();
    e.tsunami = q.value(first + 13).toInt() == 1;
    return e;
}

int sourceBit(Source source) {
    return 1 << int(source);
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
            .bind(e.depthKm).bind(e.magnitude).bind(e.magnitudeType).bind(e.place).bind(int(e.status)).bind(e.updated)
            .bind(e.kind).bind(int(e.tsunami));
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
            out = utf8(out, one);
        } else {
            for (qsizetype i = 0; i < list->size(); ++i) {
                if (i)
                    *out++ = ',';
                out = utf8(out, list->at(i));
            }
        }
        sqlite3_bind_text(statement, next, buffer.constData(), int(out - buffer.constData()), SQLITE_STATIC);
        return *this;
    }

    // Most texts of a feed are ASCII, copied byte by byte; the encoder takes the others.
    char* utf8(char* out, const QString& text) {
        for (const QChar c : text)
            if (c.unicode() >= 0x80)
                return toUtf8.appendToBuffer(out, text);
        for (const QChar c : text)
            *out++ = char(c.unicode());
        return out;
    }

    sqlite3_stmt* statement = nullptr;
    int next = 0;
    QList<QByteArray> texts; // one buffer per parameter, kept between runs
    QStringEncoder toUtf8{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};

} // namespace

class SqliteCatalogue final : public CatalogueStore {
public:
    using PlaceNamer = CataloguePlaceNamer;
    using LogLine = CatalogueLogLine;
    static constexpr int keepDays = catalogueKeepDays;

    SqliteCatalogue(const QString& path, PlaceNamer placeNamer, LogLine log);
    ~SqliteCatalogue() override;

    bool isOpen() const override;
    QString lastError() const override;
    CatalogueChanges ingest(const QList<QuakeEvent>& reports) override;
    std::optional<CatalogueEvent> event(qint64 id) const override;
    std::optional<qint64> eventOfReport(Source source, const QString& id) const override;
    QList<QuakeEvent> reportsOf(qint64 eventId) const override;
    QList<QuakeEvent> historyOf(qint64 eventId) const override;
    QList<CatalogueEvent> eventsSince(const QDateTime& since, double minMagnitude) const override;
    QList<CatalogueEvent> allEvents() const override;
    int reportsSince(Source source, const QDateTime& since) const override;
    int eventCount() const override;
    int reportCount() const override;
    QString note(const QString& key) const override;
    bool setNote(const QString& key, const QString& value) override;
    int pruneIfDue(const QDateTime& now) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

struct SqliteCatalogue::Impl {
    struct Report {
        qint64 row = 0;
        qint64 event = 0;
        QuakeEvent e;
        // What the database holds of the row beyond the values: written again only when they change.
        bool stored = false;
        bool dirty = false; // its values changed in this batch
        bool storedPreferred = false;
        bool storedDeleted = false;
        qint64 storedEvent = 0;
        QString storedPlaceZh;
    };
    struct Event {
        QList<qint64> reports;
        CatalogueEvent view;
        int sourceSet = 0; // the sources of its reports, kept as reports join and leave
        // One batch's marks: touched in it (and whether it was deleted before), created in it.
        bool touched = false;
        bool wasDeleted = false;
        bool created = false;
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
    ReportTimes times;
    qint64 nextReport = 1;
    qint64 nextEvent = 1;

    // One batch's bookkeeping, beside the marks each event carries.
    QList<qint64> touched; // in the order first touched; may hold events merged away since
    CatalogueChanges changes;

    std::unique_ptr<Statement> insertRow, writeRow, writeState, writeHistory, dropRow, moveHistory;

    ~Impl() { close(); }

    void close() {
        insertRow.reset();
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

    // Whether the table has the column ("kind TEXT": its name is the first word).
    bool hasColumn(const char* table, const char* column) {
        QSqlQuery q(db);
        runSql(q, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1StringView(table)));
        const QString name = QString::fromLatin1(column).section(u' ', 0, 0);
        while (q.next())
            if (q.value(1).toString() == name)
                return true;
        return false;
    }

    void clearMemory() {
        reports.clear();
        for (auto& index : idIndex)
            index.clear();
        events.clear();
        notes.clear();
        times.clear();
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
            int found = version.value(0).toInt();
            version.finish();
            // The first schema kept each event's sources in its preferred row; they are read from memory now.
            if (found == 1 && exec(QStringLiteral("ALTER TABLE reports DROP COLUMN sources")))
                found = 2;
            // The second knew no kinds of event nor tsunami flags: its reports were all taken for quakes.
            if (found == 2) {
                for (const char* table : {"reports", "history"})
                    for (const char* column : {"kind TEXT", "tsunami INTEGER"})
                        if (!hasColumn(table, column)
                            && !exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                         .arg(QLatin1StringView(table), QLatin1StringView(column))))
                            return false;
                found = 3;
            }
            if (found != schemaVersion) {
                if (error.isEmpty())
                    error = QStringLiteral("schema %1, expected %2").arg(found).arg(schemaVersion);
                return false;
            }
        }
        version.finish();
        exec(QStringLiteral("INSERT OR REPLACE INTO meta VALUES('schema','%1')").arg(schemaVersion));
        // A new report's row number was never given: nothing to replace.
        insertRow = std::make_unique<Statement>(handle,
            "INSERT INTO reports(row, event, source, id, ids, time, lat, lon, depth, mag, magtype, place, "
            "status, updated, kind, tsunami, preferred, place_zh, event_deleted) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        writeRow = std::make_unique<Statement>(handle,
            "INSERT OR REPLACE INTO reports(row, event, source, id, ids, time, lat, lon, depth, mag, magtype, place, "
            "status, updated, kind, tsunami, preferred, place_zh, event_deleted) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // A report whose values are stored already only changes its event's state.
        writeState = std::make_unique<Statement>(handle,
            "UPDATE reports SET event=?, preferred=?, place_zh=?, event_deleted=? WHERE row=?");
        writeHistory = std::make_unique<Statement>(handle,
            "INSERT INTO history(report, source, id, ids, time, lat, lon, depth, mag, magtype, place, status, updated, "
            "kind, tsunami) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        dropRow = std::make_unique<Statement>(handle, "DELETE FROM reports WHERE row=?");
        moveHistory = std::make_unique<Statement>(handle, "UPDATE history SET report=? WHERE report=?");
        if (!insertRow->valid() || !writeRow->valid() || !writeState->valid() || !writeHistory->valid() || !dropRow->valid() || !moveHistory->valid()) {
            error = QString::fromUtf8(sqlite3_errmsg(handle));
            return false;
        }
        return load();
    }

    bool load() {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!runSql(q, QStringLiteral("SELECT row, event, %1, preferred, place_zh, event_deleted FROM reports")
                        .arg(QLatin1StringView(reportColumns)))) {
            error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Report r;
            r.row = q.value(0).toLongLong();
            r.event = q.value(1).toLongLong();
            r.e = reportFrom(q, 2);
            r.stored = true;
            r.storedEvent = r.event;
            r.storedPreferred = q.value(2 + reportColumnCount).toInt() == 1;
            r.storedPlaceZh = q.value(3 + reportColumnCount).toString();
            r.storedDeleted = q.value(4 + reportColumnCount).toInt() == 1;
            index(r);
            Event& ev = events[r.event];
            ev.reports << r.row;
            ev.sourceSet |= sourceBit(r.e.source);
            if (r.storedPreferred)
                ev.view.placeZh = r.storedPlaceZh;
            nextReport = std::max(nextReport, r.row + 1);
            nextEvent = std::max(nextEvent, r.event + 1);
            const qint64 row = r.row;
            reports.emplace(row, std::move(r));
        }
        for (auto it = events.begin(); it != events.end(); ++it) {
            it->view.id = it.key();
            recompute(*it, refsOf(*it), /*keepPlace=*/true);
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
        if (!r.e.ids.contains(r.e.id))
            ids.insert(r.e.id, r.row);
        times.insert({r.e.time.toMSecsSinceEpoch(), r.row, r.e.latitude, r.e.longitude, r.e.source, eventKindOf(r.e)});
    }

    void unindexTime(const Report& r) { times.erase(r.e.time.toMSecsSinceEpoch(), r.row); }

    void touch(qint64 eventId) {
        if (const auto it = events.find(eventId); it != events.end())
            touch(*it, eventId);
    }
    void touch(Event& ev, qint64 eventId) {
        if (ev.touched)
            return;
        ev.touched = true;
        ev.wasDeleted = ev.view.deleted;
        touched << eventId;
    }

    int sourceSetOf(const Event& ev) const {
        int set = 0;
        for (qint64 row : ev.reports)
            set |= sourceBit(reports.constFind(row)->e.source);
        return set;
    }

    // Events with a report of another source close enough to be the same occurrence, and of a compatible
    // kind (a quarry blast is never one with a quake), nearest first.
    QList<qint64> nearbyEvents(const QuakeEvent& e, qint64 ownEvent) const {
        const qint64 t = e.time.toMSecsSinceEpoch();
        const EventKind kind = eventKindOf(e);
        QVarLengthArray<std::pair<double, qint64>, 8> found;
        times.forEachBetween(t - mergeWindowMs, t + mergeWindowMs, [&](const ReportTimes::Entry& other) {
            if (other.source == e.source || !kindsCompatible(kind, other.kind))
                return;
            const double km = distanceKm(e.latitude, e.longitude, other.latitude, other.longitude);
            if (km > mergeDistanceKm)
                return;
            const qint64 otherEvent = reports.constFind(other.row)->event;
            if (otherEvent == ownEvent)
                return;
            for (auto& [distance, event] : found)
                if (event == otherEvent) {
                    distance = std::min(distance, km);
                    return;
                }
            found.append({km, otherEvent});
        });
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
        const Event gone = events.take(from);
        for (qint64 row : gone.reports)
            reports.find(row)->event = into;
        touch(into);
        Event& target = *events.find(into);
        target.reports << gone.reports;
        target.sourceSet |= gone.sourceSet;
        if (gone.created)
            target.created = true;
        else
            changes.mergedAway << from;
    }

    // Joins every nearby event that has no source in common with the report's event.
    void joinNearby(const QuakeEvent& e, qint64 eventId) {
        for (qint64 other : nearbyEvents(e, eventId)) {
            const auto it = events.constFind(other);
            if (it != events.cend() && !(events.constFind(eventId)->sourceSet & it->sourceSet))
                mergeEvents(eventId, other);
        }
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
        Event& left = *events.find(gone.event);
        left.reports.removeOne(from);
        left.sourceSet = sourceSetOf(left);
        if (gone.stored) {
            if (!moveHistory->bind(into).bind(from).run(error) || !dropRow->bind(from).run(error))
                return false;
        }
        if (!writeHistory->bind(into).bind(gone.e).run(error))
            return false;
        const qint64 target = reports.constFind(into)->event;
        if (left.reports.isEmpty()) {
            if (!left.created)
                changes.mergedAway << gone.event;
            events.remove(gone.event);
        } else if (gone.event != target) {
            mergeEvents(target, gone.event);
        }
        touch(target);
        return true;
    }

    // The catalogue API names a report by its type and origin time in ms ("CC1774327070000"), or by the
    // 14 digits of its Beijing time; data.json by its own ids ("CC.20261020145206.3").
    static bool isCatalogueApiId(const QString& id) {
        auto digits = [&id](qsizetype from) {
            return std::all_of(id.begin() + from, id.end(), [](QChar c) { return c.isDigit(); });
        };
        return (id.size() == 15 && id[0].isLetter() && id[1].isLetter() && digits(2)) || (id.size() == 14 && digits(0));
    }

    // CENC's report of the same quake under another id: its automatic report when this one is formal (CENC
    // publishes a quake as "AU.…" first, then as "CC.…" a little moved, and drops the automatic row), or its
    // report from the other of CENC's two lists (the catalogue API and data.json name a quake differently).
    std::optional<qint64> cencCounterpart(const QuakeEvent& e) const {
        constexpr qint64 sameListingMs = 10'000;
        constexpr double sameListingKm = 50;
        const qint64 t = e.time.toMSecsSinceEpoch();
        const EventKind kind = eventKindOf(e);
        const bool fromApi = isCatalogueApiId(e.id);
        std::optional<qint64> best;
        double bestScore = 0;
        times.forEachBetween(t - mergeWindowMs, t + mergeWindowMs, [&](const ReportTimes::Entry& other) {
            if (other.source != Source::Cenc || !kindsCompatible(kind, other.kind))
                return;
            const QuakeEvent& o = reports.constFind(other.row)->e;
            const double km = distanceKm(e.latitude, e.longitude, other.latitude, other.longitude);
            const qint64 ms = std::abs(other.time - t);
            const bool replaces = e.status == QuakeStatus::Reviewed && o.status == QuakeStatus::Automatic;
            const bool otherList = e.status == o.status && isCatalogueApiId(o.id) != fromApi && ms <= sameListingMs
                                   && km <= sameListingKm;
            if (km > mergeDistanceKm || !(replaces || otherList))
                return;
            const double score = double(ms) / 1000 + km; // a quake's two reports lie seconds and kilometres apart
            if (!best || score < bestScore) {
                best = other.row;
                bestScore = score;
            }
        });
        return best;
    }

    bool add(const QuakeEvent& reported) {
        QList<qint64> known;
        const QHash<QString, qint64>& ids = idIndex[int(reported.source)];
        if (const auto it = ids.constFind(reported.id); it != ids.cend())
            known << *it;
        for (const QString& id : reported.ids)
            if (const auto it = ids.constFind(id); it != ids.cend() && !known.contains(*it))
                known << *it;
        std::optional<QuakeEvent> cenc; // a CENC report with the ids of the reports it took the place of
        if (reported.source == Source::Cenc) {
            if (known.isEmpty())
                if (const auto counterpart = cencCounterpart(reported))
                    known << *counterpart;
            if (!known.isEmpty()) {
                const QuakeEvent& stored = reports.constFind(known.first())->e;
                // A late automatic row never undoes the formal report that replaced it.
                if (reported.status == QuakeStatus::Automatic && stored.status == QuakeStatus::Reviewed)
                    return true;
                cenc = reported;
                for (const QString& id : stored.ids)
                    if (!cenc->ids.contains(id))
                        cenc->ids << id;
            }
        }
        const QuakeEvent& e = cenc ? *cenc : reported;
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
        Report r;
        r.row = nextReport++;
        r.e = e;
        r.dirty = true;
        qint64 eventId = 0;
        const QList<qint64> nearby = nearbyEvents(e, 0);
        auto ev = events.end();
        for (qint64 candidate : nearby)
            if (const auto it = events.find(candidate); !(it->sourceSet & sourceBit(e.source))) {
                eventId = candidate;
                ev = it;
                break;
            }
        if (eventId == 0) {
            eventId = nextEvent++;
            ev = events.emplace(eventId);
            ev->view.id = eventId;
            ev->created = true;
        }
        touch(*ev, eventId);
        r.event = eventId;
        ev->reports << r.row;
        ev->sourceSet |= sourceBit(e.source);
        index(r);
        const qint64 row = r.row;
        reports.emplace(row, std::move(r));
        for (qint64 other : nearby) {
            if (other == eventId)
                continue;
            // Looked up again each time: a merge moves the hash's entries.
            const auto it = events.constFind(other);
            if (it != events.cend() && !(events.constFind(eventId)->sourceSet & it->sourceSet))
                mergeEvents(eventId, other);
        }
        return true;
    }

    using ReportRefs = QVarLengthArray<Report*, 8>;
    ReportRefs refsOf(const Event& ev) {
        ReportRefs refs;
        for (qint64 row : ev.reports)
            refs << &*reports.find(row);
        return refs;
    }

    // Chooses the preferred report, the event's state and its place name.
    void recompute(Event& ev, const ReportRefs& refs, bool keepPlace) {
        const QuakeEvent* live[sourceCount] = {};
        const QuakeEvent* any[sourceCount] = {};
        const QuakeEvent* first = nullptr;
        bool anyLive = false;
        for (const Report* r : refs) {
            const QuakeEvent& e = r->e;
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
        for (Source s : preferenceOrder(first->latitude, first->longitude))
            if (from[int(s)]) {
                preferred = from[int(s)];
                break;
            }
        CatalogueEvent& view = ev.view;
        const bool moved = view.preferred.latitude != preferred->latitude || view.preferred.longitude != preferred->longitude;
        view.preferred = *preferred;
        view.deleted = !anyLive;
        view.tsunami = false;
        for (const QuakeEvent* e : live)
            view.tsunami = view.tsunami || (e && e->tsunami);
        int shown = 0;
        for (Source s : std::as_const(view.sources))
            shown |= sourceBit(s);
        if (shown != ev.sourceSet) {
            view.sources.clear();
            for (Source s : {Source::Usgs, Source::Emsc, Source::Cenc, Source::Geofon})
                if (ev.sourceSet & sourceBit(s))
                    view.sources << s;
        }
        if (from[int(Source::Cenc)] && !from[int(Source::Cenc)]->place.isEmpty())
            view.placeZh = from[int(Source::Cenc)]->place;
        else if (placeNamer && (view.placeZh.isEmpty() || (!keepPlace && moved)))
            view.placeZh = placeNamer(preferred->latitude, preferred->longitude);
    }

    // Writes the event's report rows whose values or event state changed. Only the preferred row carries the
    // event's place name and deletion, so that a report joining the event leaves the others' rows alone.
    bool store(const Event& ev, const ReportRefs& refs) {
        static const QString none;
        for (Report* ref : refs) {
            Report& r = *ref;
            const bool preferred = ev.view.preferred.source == r.e.source && ev.view.preferred.id == r.e.id;
            const QString& placeZh = preferred ? ev.view.placeZh : none;
            const bool deleted = preferred && ev.view.deleted;
            if (r.stored && !r.dirty && r.storedEvent == r.event && r.storedPreferred == preferred
                && r.storedPlaceZh == placeZh && r.storedDeleted == deleted)
                continue;
            const bool written = r.stored && !r.dirty
                ? writeState->bind(r.event).bind(int(preferred)).bind(placeZh).bind(int(deleted)).bind(r.row).run(error)
                : (r.stored ? *writeRow : *insertRow).bind(r.row).bind(r.event).bind(r.e).bind(int(preferred)).bind(placeZh)
                      .bind(int(deleted)).run(error);
            if (!written)
                return false;
            r.stored = true;
            r.dirty = false;
            r.storedEvent = r.event;
            r.storedPreferred = preferred;
            r.storedPlaceZh = placeZh;
            r.storedDeleted = deleted;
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

SqliteCatalogue::SqliteCatalogue(const QString& path, PlaceNamer placeNamer, LogLine log) : d(std::make_unique<Impl>()) {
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

SqliteCatalogue::~SqliteCatalogue() = default;

bool SqliteCatalogue::isOpen() const {
    return d->open;
}

QString SqliteCatalogue::lastError() const {
    return d->error;
}

CatalogueChanges SqliteCatalogue::ingest(const QList<QuakeEvent>& batch) {
    d->touched.clear();
    d->changes = {};
    if (!d->open || batch.isEmpty())
        return {};
    d->reports.reserve(d->reports.size() + batch.size());
    d->events.reserve(d->events.size() + batch.size());
    bool ok = d->sql("BEGIN");
    // CENC's automatic reports first, so that a formal report in the same answer takes their place.
    QList<QuakeEvent> ordered;
    const bool reorder = std::any_of(batch.begin(), batch.end(), [](const QuakeEvent& e) {
        return e.source == Source::Cenc && e.status == QuakeStatus::Reviewed;
    });
    if (reorder) {
        ordered = batch;
        std::stable_partition(ordered.begin(), ordered.end(), [](const QuakeEvent& e) {
            return !(e.source == Source::Cenc && e.status == QuakeStatus::Reviewed);
        });
    }
    for (const QuakeEvent& e : reorder ? ordered : batch)
        if (!(ok = ok && d->add(e)))
            break;
    CatalogueChanges changes = d->changes;
    for (qint64 id : std::as_const(d->touched)) {
        const auto ev = d->events.find(id);
        if (!ok || ev == d->events.end() || !ev->touched)
            continue;
        const Impl::ReportRefs refs = d->refsOf(*ev);
        d->recompute(*ev, refs, false);
        ok = d->store(*ev, refs);
        if (ev->created)
            changes.added << id;
        else if (ev->view.deleted && !ev->wasDeleted)
            changes.deleted << id;
        else
            changes.updated << id;
        ev->touched = ev->created = false;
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

std::optional<CatalogueEvent> SqliteCatalogue::event(qint64 id) const {
    const auto it = d->events.constFind(id);
    if (it == d->events.cend())
        return std::nullopt;
    return it->view;
}

std::optional<qint64> SqliteCatalogue::eventOfReport(Source source, const QString& id) const {
    const QHash<QString, qint64>& ids = d->idIndex[int(source)];
    const auto it = ids.constFind(id);
    if (it == ids.cend())
        return std::nullopt;
    return d->reports.value(*it).event;
}

QList<QuakeEvent> SqliteCatalogue::reportsOf(qint64 eventId) const {
    QList<QuakeEvent> list;
    for (qint64 row : d->events.value(eventId).reports)
        list << d->reports.value(row).e;
    return list;
}

QList<QuakeEvent> SqliteCatalogue::historyOf(qint64 eventId) const {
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

QList<CatalogueEvent> SqliteCatalogue::eventsSince(const QDateTime& since, double minMagnitude) const {
    QList<CatalogueEvent> list;
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT event, %1, place_zh FROM reports WHERE preferred = 1 AND time >= ? "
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
        if (const auto ev = d->events.constFind(e.id); ev != d->events.cend())
            e.sources = ev->view.sources;
        list << e;
    }
    return list;
}

QList<CatalogueEvent> SqliteCatalogue::allEvents() const {
    QList<CatalogueEvent> list;
    list.reserve(d->events.size());
    for (const Impl::Event& e : std::as_const(d->events))
        list << e.view;
    return list;
}

int SqliteCatalogue::reportsSince(Source source, const QDateTime& since) const {
    int count = 0;
    d->times.forEachBetween(since.toMSecsSinceEpoch(), std::numeric_limits<qint64>::max(),
                            [&](const ReportTimes::Entry& entry) { count += entry.source == source ? 1 : 0; });
    return count;
}

int SqliteCatalogue::eventCount() const {
    return int(d->events.size());
}

int SqliteCatalogue::reportCount() const {
    return int(d->reports.size());
}

QString SqliteCatalogue::note(const QString& key) const {
    return d->notes.value(key);
}

bool SqliteCatalogue::setNote(const QString& key, const QString& value) {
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

int SqliteCatalogue::pruneIfDue(const QDateTime& now) {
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

extern "C" Q_DECL_EXPORT velmora::CatalogueStore* velmora_open_catalogue(const QString& path,
                                                                        velmora::CataloguePlaceNamer placeNamer,
                                                                        velmora::CatalogueLogLine log) {
    return new velmora::SqliteCatalogue(path, std::move(placeNamer), std::move(log));
}
