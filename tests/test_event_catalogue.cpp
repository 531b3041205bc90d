// The catalogue of events: merging reports of several sources into events, updates with their history,
// deletion, pruning, a database that cannot be read or is of the first schema, a restart that keeps every
// event, and the index of reports by time.
#include "feeds/EventCatalogue.h"
#include "feeds/FeedReaders.h"
#include "feeds/ReportTimes.h"
#include "support/BaseSeams.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

// Drives EventCatalogue through Qt Test. Small helpers build QuakeEvent reports at offsets in
// seconds from the fixed instant t0, and the catalogue tests ingest them one report, one batch or
// several answers at a time. They then check the events, changes, history and stored rows that
// result. grouping turns a catalogue into a sorted list of strings so that each data row states
// its expected events in one line. Most tests given a file path open a second EventCatalogue on
// that file to check what persists, and the schema tests edit the file in between through their
// own named SQLite connection.
const QDateTime t0(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC);

// Builds one agency's report at t0 plus seconds with fixed depth, magnitude type and place text,
// so two reports differ only in what a test passes. A test changes a field after the call when it
// needs a revision.
QuakeEvent report(Source source, const QString& id, int seconds, double lat, double lon, double mag = 4.5,
                  const QStringList& ids = {}) {
    QuakeEvent e;
    e.source = source;
    e.id = id;
    // Without explicit ids a report is known only by its own id. Passing ids lets a USGS report
    // name another id of the same quake, as the shared-id rows do.
    e.ids = ids.isEmpty() ? QStringList{id} : ids;
    e.time = t0.addSecs(seconds);
    e.latitude = lat;
    e.longitude = lon;
    e.depthKm = 10;
    e.magnitude = mag;
    e.magnitudeType = QStringLiteral("mb");
    e.place = sourceName(source) + QStringLiteral(" text");
    // Every report is stamped as updated 60 s after its origin. Revisions in the tests push this
    // stamp later, by 600 s each time.
    e.updated = e.time.addSecs(60);
    return e;
}

QuakeEvent usgs(const QString& id, int s, double lat, double lon, const QStringList& ids = {}) {
    return report(Source::Usgs, id, s, lat, lon, 4.5, ids);
}
QuakeEvent emsc(const QString& id, int s, double lat, double lon) {
    return report(Source::Emsc, id, s, lat, lon);
}
QuakeEvent cenc(const QString& id, int s, double lat, double lon) {
    // The Chinese place text stands for CENC's own location. placeNamesAndChanges expects it to
    // replace the namer's name once CENC joins an event.
    QuakeEvent e = report(Source::Cenc, id, s, lat, lon);
    e.place = QStringLiteral("四川甘孜州泸定县");
    return e;
}
QuakeEvent geofon(const QString& id, int s, double lat, double lon) {
    return report(Source::Geofon, id, s, lat, lon);
}
// Takes the report by value and returns the copy with its kind set. Calls can therefore wrap a
// helper's result inline.
QuakeEvent ofKind(QuakeEvent e, const char* kind) {
    e.kind = QString::fromLatin1(kind);
    return e;
}
// CENC's status follows its id: "AU…" automatic, "CC…" formal.
QuakeEvent cencReport(const QString& id, int s, double lat, double lon, double mag = 4.5) {
    QuakeEvent e = cenc(id, s, lat, lon);
    e.magnitude = mag;
    // Any id not starting with "AU" counts as reviewed. This includes both the dotted "CC." form
    // and the undotted catalogue-API form.
    e.status = id.startsWith(u"AU") ? QuakeStatus::Automatic : QuakeStatus::Reviewed;
    return e;
}

// Each event as "PREFERRED-SOURCE:id+id…" (its reports' ids sorted), the events sorted: a readable shape.
QStringList grouping(const EventCatalogue& catalogue, const QList<QuakeEvent>& reports) {
    // Follows the input reports rather than the catalogue's own list. Only events that some given
    // report still belongs to are shown.
    QStringList groups;
    QSet<qint64> seen;
    for (const QuakeEvent& r : reports) {
        const auto eventId = catalogue.eventOfReport(r.source, r.id);
        // A report the catalogue no longer maps to an event gives no entry. The seen set lists
        // each event once, even though several of its reports lead to it.
        if (!eventId || seen.contains(*eventId))
            continue;
        seen.insert(*eventId);
        QStringList ids;
        // The ids listed are those of the reports the event holds now. A replaced CENC automatic
        // report or a USGS report under a changed id therefore shows only its successor.
        for (const QuakeEvent& member : catalogue.reportsOf(*eventId))
            ids << member.id;
        ids.sort();
        // The label is the preferred report's source, not the source of the report that led here.
        // For example, us1 and e1 near Greece give "EMSC:e1+us1".
        groups << sourceName(catalogue.event(*eventId)->preferred.source) + u':' + ids.join(u'+');
    }
    // Sorting both the member ids and the groups makes the result independent of ingest order. The
    // one-by-one run and the batch run can then be compared to the same row.
    groups.sort();
    return groups;
}

} // namespace

class TestEventCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::resetBaseSeams(); } // the catalogue's store is a plug-in
    void merging_data() {
        // Each row's reports are fed both one per ingest call and all in one call. The expected
        // events must come out the same either way.
        QTest::addColumn<QList<QuakeEvent>>("reports"); // ingested one at a time, in this order
        QTest::addColumn<QStringList>("events");
        // Greece: 40 s and about 30 km apart, EMSC preferred in its region.
        QTest::newRow("two agencies, one quake") << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 38.0, 22.0),
                                                                      emsc(QStringLiteral("e1"), 40, 38.27, 22.0)}
                                                 << QStringList{QStringLiteral("EMSC:e1+us1")};
        // 5 s and about 2 km apart, so the two reports merge. CENC's report is preferred here even
        // though USGS came first.
        QTest::newRow("China: CENC preferred") << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 29.6, 102.1),
                                                                    cenc(QStringLiteral("c1"), 5, 29.59, 102.08)}
                                               << QStringList{QStringLiteral("CENC:c1+us1")};
        // The label is USGS although g1 came first, because the preferred source depends on region
        // and not on arrival order.
        QTest::newRow("Chile: USGS preferred") << QList<QuakeEvent>{geofon(QStringLiteral("g1"), 0, -20.1, -70.5),
                                                                    usgs(QStringLiteral("us1"), 10, -20.2, -70.6)}
                                               << QStringList{QStringLiteral("USGS:g1+us1")};
        // At the same place, 121 s apart is one second past the limit, so the reports stay two
        // events.
        QTest::newRow("just beyond 120 s") << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 38.0, 22.0),
                                                                emsc(QStringLiteral("e1"), 121, 38.0, 22.0)}
                                           << QStringList{QStringLiteral("EMSC:e1"), QStringLiteral("USGS:us1")};
        // 1.36 degrees of latitude is about 151 km, just past 150 km, with no difference in time.
        QTest::newRow("just beyond 150 km") << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 0.0, 150.0),
                                                                 emsc(QStringLiteral("e1"), 0, 1.36, 150.0)}
                                            << QStringList{QStringLiteral("EMSC:e1"), QStringLiteral("USGS:us1")};
        // 30 s and about 11 km apart, yet two reports of one agency are never merged into one
        // event.
        QTest::newRow("one agency's two quakes stay two") << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 0.0, 150.0),
                                                                               usgs(QStringLiteral("us2"), 30, 0.1, 150.0)}
                                                          << QStringList{QStringLiteral("USGS:us1"), QStringLiteral("USGS:us2")};
        // us1 and us2 are about 111 km apart but never merge, being one agency's. g1 lies about 89
        // km from us1 and 22 km from us2, so it joins the nearer us2.
        QTest::newRow("nearest match wins")
            << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 0.0, 150.0), usgs(QStringLiteral("us2"), 0, 0.0, 151.0),
                                 geofon(QStringLiteral("g1"), 0, 0.0, 150.8)}
            << QStringList{QStringLiteral("USGS:g1+us2"), QStringLiteral("USGS:us1")};
        // 154 km apart, each 77 km from the third: the third report shows they are one quake.
        QTest::newRow("a later report merges two events")
            << QList<QuakeEvent>{usgs(QStringLiteral("us1"), 0, 0.0, 150.0), emsc(QStringLiteral("e1"), 60, 0.0, 151.385),
                                 geofon(QStringLiteral("g1"), 30, 0.0, 150.69)}
            << QStringList{QStringLiteral("USGS:e1+g1+us1")};
        // Per these rows, "quarry blast" and "ke" are kept apart while "explosion" and "km" merge.
        // The blast group is compared with the blast group, not word for word.
        QTest::newRow("a quarry blast is never one with a quake")
            << QList<QuakeEvent>{ofKind(usgs(QStringLiteral("us1"), 0, 37.9, 112.5), "quarry blast"),
                                 ofKind(emsc(QStringLiteral("e1"), 5, 37.9, 112.5), "ke")}
            << QStringList{QStringLiteral("EMSC:e1"), QStringLiteral("USGS:us1")};
        QTest::newRow("blasts by other words are one")
            << QList<QuakeEvent>{ofKind(usgs(QStringLiteral("us1"), 0, 50.0, 20.0), "explosion"),
                                 ofKind(emsc(QStringLiteral("e1"), 5, 50.0, 20.0), "km")}
            << QStringList{QStringLiteral("EMSC:e1+us1")};
        // "earthquake" and "se" merge, so a suspected quake counts as a quake.
        QTest::newRow("a suspected quake is a quake")
            << QList<QuakeEvent>{ofKind(usgs(QStringLiteral("us1"), 0, 38.0, 22.0), "earthquake"),
                                 ofKind(emsc(QStringLiteral("e1"), 5, 38.0, 22.0), "se")}
            << QStringList{QStringLiteral("EMSC:e1+us1")};
        // us1 lists ak1 among its ids, so it updates ak1's event instead of making a new one. The
        // event then holds only the report under us1.
        QTest::newRow("shared USGS id, changed preferred id")
            << QList<QuakeEvent>{usgs(QStringLiteral("ak1"), 0, 61.0, -150.0),
                                 usgs(QStringLiteral("us1"), 2, 61.05, -150.0, {QStringLiteral("ak1"), QStringLiteral("us1")})}
            << QStringList{QStringLiteral("USGS:us1")};
        // us1 first lands 200 s later and about 222 km north of ak1, so it is an event of its own,
        // while e1 joins ak1. us1's revision names ak1 and moves next to it, so the two events
        // become one holding e1 and us1.
        QTest::newRow("shared USGS id joins two events")
            << QList<QuakeEvent>{usgs(QStringLiteral("ak1"), 0, 61.0, -150.0), usgs(QStringLiteral("us1"), 200, 63.0, -150.0),
                                 emsc(QStringLiteral("e1"), 0, 61.0, -150.0),
                                 usgs(QStringLiteral("us1"), 5, 61.0, -150.0, {QStringLiteral("ak1"), QStringLiteral("us1")})}
            << QStringList{QStringLiteral("USGS:e1+us1")};
    }
    void merging() {
        QFETCH(QList<QuakeEvent>, reports);
        QFETCH(QStringList, events);
        // An empty path still gives an open catalogue. The namer returns the same name for any
        // coordinates, since this test checks grouping only.
        EventCatalogue catalogue(QString(), [](double, double) { return QStringLiteral("名"); });
        QVERIFY(catalogue.isOpen());
        for (const QuakeEvent& r : reports)
            catalogue.ingest({r});
        QCOMPARE(grouping(catalogue, reports), events);
        // eventCount must match the groups. A leftover event emptied by a merge would make the
        // count larger than the list.
        QCOMPARE(catalogue.eventCount(), events.size());

        // The same reports in one batch make the same events.
        EventCatalogue batch{QString()};
        batch.ingest(reports);
        QCOMPARE(grouping(batch, reports), events);
    }

    void placeNamesAndChanges() {
        int namerCalls = 0;
        EventCatalogue catalogue(QString(), [&namerCalls](double, double) {
            ++namerCalls;
            return QStringLiteral("中国四川省");
        });
        // ingest returns the ids of the events it added, updated or deleted. Here the single
        // report makes one new event.
        const CatalogueChanges first = catalogue.ingest({usgs(QStringLiteral("us1"), 0, 29.6, 102.1)});
        QCOMPARE(first.added.size(), 1);
        const qint64 id = first.added.first();
        // Without a CENC report, the Chinese place name comes from the namer called with the
        // event's coordinates.
        QCOMPARE(catalogue.event(id)->placeZh, QStringLiteral("中国四川省"));
        QCOMPARE(catalogue.event(id)->preferred.place, QStringLiteral("USGS text")); // the agency's text stays
        // CENC's own location wins once CENC reports the quake.
        const CatalogueChanges second = catalogue.ingest({cenc(QStringLiteral("c1"), 3, 29.59, 102.08)});
        // A report that joins an existing event counts as an update of that event, not as an
        // addition.
        QCOMPARE(second.updated, QList<qint64>{id});
        QVERIFY(second.added.isEmpty());
        QCOMPARE(catalogue.event(id)->placeZh, QStringLiteral("四川甘孜州泸定县"));
        // sources lists the contributing agencies in the order they joined.
        QCOMPARE(catalogue.event(id)->sources, (QList<Source>{Source::Usgs, Source::Cenc}));
        // The namer ran once, for the new event. Joining the CENC report did not call it again.
        QCOMPARE(namerCalls, 1);
    }

    void updatesKeepHistoryAndDeletionMarks() {
        EventCatalogue catalogue{QString()};
        // value(0) gives 0 when nothing was added, which the next check rejects.
        const qint64 id = catalogue.ingest({usgs(QStringLiteral("us1"), 0, 38.0, 22.0)}).added.value(0);
        QVERIFY(id > 0);
        // Same id and place, but a higher magnitude, reviewed status and a later updated stamp
        // make this a revision of us1.
        QuakeEvent revised = usgs(QStringLiteral("us1"), 0, 38.0, 22.0);
        revised.magnitude = 5.1;
        revised.status = QuakeStatus::Reviewed;
        revised.updated = revised.updated.addSecs(600);
        QCOMPARE(catalogue.ingest({revised}).updated, QList<qint64>{id});
        QCOMPARE(catalogue.event(id)->preferred.magnitude, 5.1);
        // Ingesting identical values reports no change and adds no history row.
        QVERIFY(catalogue.ingest({revised}).isEmpty()); // the same values again: nothing new
        const QList<QuakeEvent> history = catalogue.historyOf(id);
        // History keeps one row per version of the report, oldest first: the first version at 4.5
        // and the revision at 5.1.
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].magnitude, 4.5);
        QCOMPARE(history[1].magnitude, 5.1);
        // eventsSince filters on both time and minimum magnitude. The event is counted because its
        // current magnitude, 5.1, passes 5.0.
        QCOMPARE(catalogue.eventsSince(t0.addDays(-1), 5.0).size(), 1);

        QuakeEvent deleted = revised;
        deleted.status = QuakeStatus::Deleted;
        deleted.updated = deleted.updated.addSecs(600);
        // A later report with Deleted status marks the event deleted and adds a third history row.
        const CatalogueChanges gone = catalogue.ingest({deleted});
        QCOMPARE(gone.deleted, QList<qint64>{id});
        QVERIFY(catalogue.event(id)->deleted); // kept, marked
        // Even with no magnitude floor, deleted events are left out of eventsSince.
        QVERIFY(catalogue.eventsSince(t0.addDays(-1), 0).isEmpty());
        QCOMPARE(catalogue.historyOf(id).size(), 3);

        // In an event another agency still reports, the deletion of one report leaves the other preferred.
        const qint64 both = catalogue.ingest({usgs(QStringLiteral("us2"), 5000, 10.0, -40.0),
                                              emsc(QStringLiteral("e2"), 5010, 10.1, -40.0)}).added.value(0);
        // Its updated stamp equals the first us2 report's. The change of status alone is enough
        // for the catalogue to see a change.
        QuakeEvent us2Deleted = usgs(QStringLiteral("us2"), 5000, 10.0, -40.0);
        us2Deleted.status = QuakeStatus::Deleted;
        // Because e2 still reports the quake, the deletion counts only as an update of the event,
        // and the event stays.
        QCOMPARE(catalogue.ingest({us2Deleted}).updated, QList<qint64>{both});
        QVERIFY(!catalogue.event(both)->deleted);
        QCOMPARE(catalogue.event(both)->preferred.source, Source::Emsc);
    }

    void queriesByTimeAndMagnitude() {
        EventCatalogue catalogue{QString()};
        QList<QuakeEvent> reports;
        // The reports lie 3 degrees of longitude apart, about 333 km at the equator, so none
        // merge. Report i is i hours before t0 with magnitude 2.5 + 0.1 i.
        for (int i = 0; i < 48; ++i) // one an hour over two days, M 2.5 to 7.2
            reports << report(Source::Usgs, QStringLiteral("us%1").arg(i), -i * 3600, 0, i * 3.0 - 100, 2.5 + i * 0.1);
        catalogue.ingest(reports);
        const QList<CatalogueEvent> day = catalogue.eventsSince(t0.addSecs(-24 * 3600), 4.0);
        QStringList ids;
        for (const CatalogueEvent& e : day)
            ids << e.preferred.id;
        // Newest first; M 4.0 and above within the day: hours 15 to 24.
        QCOMPARE(ids.first(), QStringLiteral("us15"));
        QCOMPARE(ids.last(), QStringLiteral("us24"));
        QCOMPARE(ids.size(), 10);
    }

    void prunesOldEventsOnceADay() {
        EventCatalogue catalogue{QString()};
        // "old" is at t0 and "new" 80 days later. Pruning at t0 plus 91 days must remove the first
        // and keep the second, which is then 11 days old.
        catalogue.ingest({usgs(QStringLiteral("old"), 0, 0, 0), usgs(QStringLiteral("new"), 80 * 86400, 0, 10)});
        const QDateTime later = t0.addDays(91);
        QCOMPARE(catalogue.pruneIfDue(later), 1);
        QVERIFY(!catalogue.eventOfReport(Source::Usgs, QStringLiteral("old")));
        QVERIFY(catalogue.eventOfReport(Source::Usgs, QStringLiteral("new")));
        // old2 is as old as "old" was, but it arrives after a prune has already run on that day.
        catalogue.ingest({usgs(QStringLiteral("old2"), 0, 0, 20)});
        // A prune within the same day does nothing and returns 0. The next day's prune removes
        // old2.
        QCOMPARE(catalogue.pruneIfDue(later.addSecs(3600)), 0); // the same day: not again
        QCOMPARE(catalogue.pruneIfDue(later.addDays(1)), 1);
    }

    void aRestartKeepsEveryEventAndNoneIsNewTwice() {
        QTemporaryDir folder;
        // The "temp" subfolder is not created by the test, so opening the catalogue has to work
        // with a folder that does not yet exist.
        const QString path = folder.filePath(QStringLiteral("temp/events.sqlite"));
        // us1 and e1 merge (40 s, about 30 km apart near Greece) and us2 stands alone, so three
        // reports make two events.
        const QList<QuakeEvent> reports{usgs(QStringLiteral("us1"), 0, 38.0, 22.0), emsc(QStringLiteral("e1"), 40, 38.27, 22.0),
                                        usgs(QStringLiteral("us2"), 9000, 10.0, 10.0)};
        QList<qint64> ids;
        {
            EventCatalogue catalogue(path);
            ids = catalogue.ingest(reports).added;
            QCOMPARE(ids.size(), 2);
            // Only the magnitude changes, and updated is kept. The event still gains a second
            // history row.
            QuakeEvent revised = reports[2];
            revised.magnitude = 6.0;
            catalogue.ingest({revised});
        }
        // The first catalogue has gone out of scope, so this one reads only what was stored in the
        // file.
        EventCatalogue again(path);
        QVERIFY(again.isOpen());
        QCOMPARE(again.eventCount(), 2);
        QCOMPARE(again.reportCount(), 3);
        // After the restart the known reports compare equal to the stored ones. They are not
        // announced as new again.
        QVERIFY(again.ingest(reports.mid(0, 2)).isEmpty()); // known, unchanged
        // ids[1] is us2's event, whose first version and magnitude 6.0 revision both survived the
        // restart.
        QCOMPARE(again.historyOf(ids[1]).size(), 2);
        QCOMPARE(again.event(ids[0])->sources.size(), 2);
        const QList<qint64> fresh = again.ingest({usgs(QStringLiteral("us3"), 20000, 0, 0)}).added;
        QCOMPARE(fresh.size(), 1);
        // Event ids keep growing across restarts, so a new event never reuses an id that an alarm
        // may already have been given for.
        QVERIFY(!ids.contains(fresh.first())); // a new event never takes an old one's id
    }

    // CENC lists a quake as an automatic report, then as its formal one under another id, a little moved and
    // revised: one quake. An aftershock's automatic report nearby stays a quake of its own.
    void cencFormalReportsReplaceAutomaticOnes_data() {
        // Each inner list is one answer, passed to a single ingest call, and the answers run in
        // order.
        QTest::addColumn<QList<QList<QuakeEvent>>>("answers");
        QTest::addColumn<QStringList>("events");
        const QuakeEvent au = cencReport(QStringLiteral("AU.20261020144123.7"), 0, 30.30, 102.90, 5.0);
        // The formal report is 3 s later and about 7 km away from the automatic one, with
        // magnitude 5.2 instead of 5.0.
        const QuakeEvent cc = cencReport(QStringLiteral("CC.20261020145206.3"), 3, 30.35, 102.95, 5.2);
        // The aftershock's automatic report is 60 s later and nearby. It must not be taken as the
        // automatic report that cc replaces.
        const QuakeEvent aftershock = cencReport(QStringLiteral("AU.20261020144301.1"), 60, 30.32, 102.93, 4.8);
        const QuakeEvent api = cencReport(QStringLiteral("CC1760942483000"), 3, 30.35, 102.95, 5.2);
        const QuakeEvent blast = ofKind(cencReport(QStringLiteral("CC.20261020150000.1"), 3, 30.35, 102.95, 3.0), "疑爆");
        // Only the formal id appears, because the automatic report is replaced within its event
        // rather than kept beside it.
        QTest::newRow("automatic, then formal") << QList<QList<QuakeEvent>>{{au}, {cc}}
                                                << QStringList{QStringLiteral("CENC:CC.20261020145206.3")};
        QTest::newRow("both in one answer, formal first") << QList<QList<QuakeEvent>>{{cc, au}}
                                                          << QStringList{QStringLiteral("CENC:CC.20261020145206.3")};
        // An automatic row seen again after its formal report must not bring back a second report
        // or event.
        QTest::newRow("the automatic row again after the formal one")
            << QList<QList<QuakeEvent>>{{au}, {cc}, {cc, au}} << QStringList{QStringLiteral("CENC:CC.20261020145206.3")};
        QTest::newRow("an aftershock's automatic report stays")
            << QList<QList<QuakeEvent>>{{au, aftershock}, {cc, aftershock}}
            << QStringList{QStringLiteral("CENC:AU.20261020144301.1"), QStringLiteral("CENC:CC.20261020145206.3")};
        // A second dotted formal report nearby is a quake of its own. A formal report never
        // replaces another formal one of that form.
        QTest::newRow("formal twice: two quakes") << QList<QList<QuakeEvent>>{{cc}, {cencReport(QStringLiteral("CC.2"), 60, 30.32, 102.93)}}
                                                  << QStringList{QStringLiteral("CENC:CC.2"), QStringLiteral("CENC:CC.20261020145206.3")};
        // The two CC id forms replace each other in either order, each time keeping the later
        // one's id. Two reports of the undotted form stay two quakes.
        QTest::newRow("the catalogue API's id for data.json's quake")
            << QList<QList<QuakeEvent>>{{cc}, {api}} << QStringList{QStringLiteral("CENC:CC1760942483000")};
        QTest::newRow("data.json's id for the catalogue API's quake")
            << QList<QList<QuakeEvent>>{{api}, {cencReport(QStringLiteral("CC20261020144126"), 3, 30.35, 102.95, 5.2)}}
            << QStringList{QStringLiteral("CENC:CC20261020144126")};
        QTest::newRow("two formal reports of the catalogue API: two quakes")
            << QList<QList<QuakeEvent>>{{api}, {cencReport(QStringLiteral("CC1760942485000"), 5, 30.35, 102.95, 4.0)}}
            << QStringList{QStringLiteral("CENC:CC1760942483000"), QStringLiteral("CENC:CC1760942485000")};
        // Per the row's name, the kind marks a suspected explosion. It does not take the automatic
        // quake's place, so both events remain.
        QTest::newRow("a suspected explosion replaces no quake")
            << QList<QList<QuakeEvent>>{{au}, {blast}}
            << QStringList{QStringLiteral("CENC:AU.20261020144123.7"), QStringLiteral("CENC:CC.20261020150000.1")};
    }
    void cencFormalReportsReplaceAutomaticOnes() {
        QFETCH(QList<QList<QuakeEvent>>, answers);
        QFETCH(QStringList, events);
        EventCatalogue catalogue{QString()};
        QList<QuakeEvent> all;
        CatalogueChanges last;
        for (const QList<QuakeEvent>& answer : answers) {
            last = catalogue.ingest(answer);
            all += answer;
        }
        // grouping looks up every report of every answer, so replaced reports only lead back to
        // their successor's event.
        QCOMPARE(grouping(catalogue, all), events);
        QCOMPARE(catalogue.eventCount(), events.size());
        // The same answer once more changes nothing.
        QVERIFY(catalogue.ingest(answers.last()).isEmpty());
    }

    void cencReplacementKeepsTheEventAndItsHistory() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("events.sqlite"));
        const QuakeEvent au = cencReport(QStringLiteral("AU.20261020144123.7"), 0, 30.30, 102.90, 5.0);
        const QuakeEvent cc = cencReport(QStringLiteral("CC.20261020145206.3"), 3, 30.35, 102.95, 5.2);
        qint64 id = 0;
        {
            EventCatalogue catalogue(path);
            id = catalogue.ingest({au}).added.first();
            const CatalogueChanges changes = catalogue.ingest({cc});
            QCOMPARE(changes.updated, QList<qint64>{id});
            QVERIFY(changes.added.isEmpty());
        }
        EventCatalogue again(path);
        // After the replacement the automatic id still resolves to the same event, as does the
        // formal id.
        QCOMPARE(again.eventOfReport(Source::Cenc, au.id), id);
        QCOMPARE(again.eventOfReport(Source::Cenc, cc.id), id);
        QCOMPARE(again.event(id)->preferred.status, QuakeStatus::Reviewed);
        QCOMPARE(again.event(id)->preferred.magnitude, 5.2);
        // The formal report carries the automatic id in its ids, formal id first. Anything keyed
        // by the AU id can still find the event.
        QCOMPARE(again.reportsOf(id).first().ids, (QStringList{cc.id, au.id})); // the alarm given for AU is found
        // The history holds the automatic version and then the formal one, both in the one event.
        QCOMPARE(again.historyOf(id).size(), 2);
        QVERIFY(again.ingest({cc}).isEmpty());
    }

    // A catalogue written before kinds were kept: its reports are quakes, its new reports keep their kinds.
    void aDatabaseWithoutKindsIsCarriedOver() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("events.sqlite"));
        {
            EventCatalogue catalogue(path);
            catalogue.ingest({usgs(QStringLiteral("us1"), 0, 38.0, 22.0)});
        }
        {
            // A named connection of its own, held in this inner block.
            // QSqlDatabase::removeDatabase may only run once the database and query objects that
            // use it are destroyed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second-schema"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Drops the kind and tsunami columns from both tables and marks the file as schema 2.
            // Each failing statement is named in the failure message.
            for (const char* statement : {"ALTER TABLE reports DROP COLUMN kind", "ALTER TABLE reports DROP COLUMN tsunami",
                                          "ALTER TABLE history DROP COLUMN kind", "ALTER TABLE history DROP COLUMN tsunami",
                                          "UPDATE meta SET value='2' WHERE key='schema'"})
                QVERIFY2(q.prepare(QString::fromLatin1(statement)) && q.exec(), statement);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("second-schema"));
        QStringList log;
        // The log callback gathers every line the catalogue reports while opening. An empty log
        // shows the upgrade ran without complaint.
        EventCatalogue again(path, {}, [&log](const QString& line) { log << line; });
        QVERIFY(again.isOpen());
        QCOMPARE(log, QStringList());
        QCOMPARE(again.eventCount(), 1);
        // The upgraded tables must store a kind and the tsunami flag again.
        QuakeEvent blast = ofKind(usgs(QStringLiteral("us2"), 9000, 10.0, 10.0), "quarry blast");
        blast.tsunami = true;
        const qint64 id = again.ingest({blast}).added.first();
        // A third catalogue is opened while the second is still alive, and it must see the blast's
        // kind and tsunami flag.
        EventCatalogue third(path);
        QCOMPARE(third.reportsOf(id).first().kind, QStringLiteral("quarry blast"));
        QVERIFY(third.event(id)->tsunami);
    }

    // The real answers of USGS and EMSC for the Sea of Marmara in April 2025: every quake USGS lists is one
    // that EMSC lists too (its "ke" and USGS's "earthquake" are one kind), so USGS adds no event of its own.
    void realAnswersOfTwoAgenciesMerge() {
        // A file that cannot be opened gives empty bytes, which the count checks below then fail
        // on.
        auto read = [](const char* name) {
            QFile file(QStringLiteral(VELMORA_REAL_FEEDS "/") + QLatin1StringView(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const ReadResult emscAnswer = readEmscJson(read("emsc/fdsn_query_json_2025-04-26.json"));
        const ReadResult usgsAnswer = readUsgsGeoJson(read("usgs/fdsn_query_2025-04-26.geojson"));
        QCOMPARE(emscAnswer.events.size(), 430);
        QCOMPARE(usgsAnswer.events.size(), 17);
        EventCatalogue catalogue{QString()};
        // Every EMSC report becomes an event of its own, so none of the 430 merge with each other.
        catalogue.ingest(emscAnswer.events);
        QCOMPARE(catalogue.eventCount(), 430);
        const CatalogueChanges changes = catalogue.ingest(usgsAnswer.events);
        QVERIFY(changes.added.isEmpty());
        // Each of the 17 USGS reports joins an existing EMSC event as an update.
        QCOMPARE(changes.updated.size(), 17);
        QCOMPARE(catalogue.eventCount(), 430);
        for (const QuakeEvent& report : usgsAnswer.events) {
            // Dereferences the lookup, relying on every USGS report having been placed in an
            // event.
            const auto event = catalogue.event(*catalogue.eventOfReport(Source::Usgs, report.id));
            QCOMPARE(event->sources.size(), 2);
            QCOMPARE(event->preferred.source, Source::Emsc); // the Euro-Mediterranean region's own agency
        }
    }

    void aDatabaseOfTheFirstSchemaIsCarriedOver() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("events.sqlite"));
        qint64 id = 0;
        {
            EventCatalogue catalogue(path);
            // us1 and e1 merge into one event, whose id is the only one added.
            id = catalogue.ingest({usgs(QStringLiteral("us1"), 0, 38.0, 22.0), emsc(QStringLiteral("e1"), 40, 38.27, 22.0)}).added.first();
        }
        {
            // The first schema: the event's sources in its preferred row.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first-schema"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Recreates the first schema's shape: a sources column filled only on the preferred
            // row, and schema version 1. The test expects the values 0 and 1 to read back as USGS
            // and EMSC.
            for (const char* statement : {"ALTER TABLE reports ADD COLUMN sources TEXT", "UPDATE reports SET sources='0,1' WHERE preferred=1",
                                          "UPDATE meta SET value='1' WHERE key='schema'"})
                QVERIFY(q.prepare(QString::fromLatin1(statement)) && q.exec());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first-schema"));
        QStringList log;
        EventCatalogue again(path, {}, [&log](const QString& line) { log << line; });
        QVERIFY(again.isOpen());
        QCOMPARE(log, QStringList());
        // After the upgrade, both event lookup and eventsSince give the sources taken from that
        // column.
        QCOMPARE(again.event(id)->sources, (QList<Source>{Source::Usgs, Source::Emsc}));
        QCOMPARE(again.eventsSince(t0.addDays(-1), 0).first().sources, (QList<Source>{Source::Usgs, Source::Emsc}));
        // A new event can still be added to the upgraded file.
        QCOMPARE(again.ingest({usgs(QStringLiteral("us2"), 9000, 10.0, 10.0)}).added.size(), 1);
    }

    void reportTimesFindWhatLiesBetween_data() {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QList<qint64>>("rows");
        // Rows 1 to 6 at these times (ms), row 4 erased: either side of an hour's edge and of the epoch.
        QTest::newRow("both ends included") << qint64(3'599'999) << qint64(3'600'000) << QList<qint64>{2, 3};
        // From 0 to 7,300,000 the range spans three hour buckets and holds rows 1, 2, 3 and 5. Row
        // 4 is left out because it was erased.
        QTest::newRow("across hours") << qint64(0) << qint64(7'300'000) << QList<qint64>{1, 2, 3, 5};
        // Negative times just before the epoch fall in the hour before it: -3,600,001 and -1 bound
        // only row 6.
        QTest::newRow("before the epoch") << qint64(-3'600'001) << qint64(-1) << QList<qint64>{6};
        QTest::newRow("an erased one is gone") << qint64(7'200'000) << qint64(7'200'000) << QList<qint64>{};
        QTest::newRow("nothing there") << qint64(10'000'000) << qint64(20'000'000) << QList<qint64>{};
        // The full qint64 range as bounds must still find all five remaining rows.
        QTest::newRow("everything") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
                                    << QList<qint64>{1, 2, 3, 5, 6};
    }
    void reportTimesFindWhatLiesBetween() {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(QList<qint64>, rows);
        ReportTimes times;
        // at[row - 1] is the time of row row. These times fall either side of the 3,600,000 ms
        // hour edge and of zero.
        const qint64 at[] = {0, 3'599'999, 3'600'000, 7'200'000, 7'300'000, -3'600'001};
        for (qint64 row = 1; row <= 6; ++row)
            times.insert({at[row - 1], row, 0, 0, Source::Usgs});
        // erase takes both the time and the row, so it needs the entry's time to remove it.
        times.erase(7'200'000, 4);
        QList<qint64> found;
        times.forEachBetween(from, to, [&found](const ReportTimes::Entry& entry) { found << entry.row; });
        // The visit order is not part of what is checked, so the found rows are sorted before
        // comparing.
        std::sort(found.begin(), found.end());
        QCOMPARE(found, rows);
    }

    void aCorruptDatabaseIsMovedAsideAndANewOneStarted() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("events.sqlite"));
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' cannot be read as an SQLite database.
        garbage.write(QByteArray(8192, 'x'));
        garbage.close();
        QStringList log;
        EventCatalogue catalogue(path, {}, [&log](const QString& line) { log << line; });
        // The catalogue still opens, on a new file at the same path. It logs exactly one line.
        QVERIFY(catalogue.isOpen());
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains(QStringLiteral("moved aside")), qPrintable(log.first()));
        const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("events.sqlite.broken-*")});
        QCOMPARE(aside.size(), 1);
        // The moved-aside file keeps its 8192 bytes untouched.
        QCOMPARE(QFileInfo(folder.filePath(aside.first())).size(), 8192); // kept as it was
        // The new database accepts reports at once.
        QCOMPARE(catalogue.ingest({usgs(QStringLiteral("us1"), 0, 1, 1)}).added.size(), 1);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestEventCatalogue)
#include "test_event_catalogue.moc"
