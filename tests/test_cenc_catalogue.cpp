// The reader of CENC's catalogue API (its 2026 site): a table of answers in the service's envelope, and the
// one real record that a client author quoted.
#include "feeds/FeedReaders.h"

#include <QFile>
#include <QTest>

using namespace velmora;

namespace {

QString describe(const QuakeEvent& e) {
    return QStringLiteral("%1 %2 [%3] %4 %5,%6 %7km %8%9 %10 %11")
        .arg(sourceName(e.source), e.id, e.ids.join(u','), e.time.toString(Qt::ISODate))
        .arg(e.latitude)
        .arg(e.longitude)
        .arg(e.depthKm)
        .arg(e.hasMagnitude() ? QString::number(e.magnitude) : QStringLiteral("-"), e.magnitudeType, e.place,
             e.status == QuakeStatus::Unstated ? QStringLiteral("unstated") : statusName(e.status));
}

QStringList described(const QList<QuakeEvent>& events) {
    QStringList lines;
    for (const QuakeEvent& e : events)
        lines << describe(e);
    return lines;
}

// One record as the API writes it; `extra` replaces or adds fields (written last, so they win).
QByteArray record(const QByteArray& extra = {}) {
    QByteArray r = R"({"id":20260101093000,"uniEventId":"CC1767231000000","oriTime":"2026-01-01 09:30:00",)"
                   R"("locName":"四川宜宾市","epiLon":104.85,"epiLat":28.2,"focDepth":10,"magType":"",)"
                   R"("magnitude":4.3,"eqType":"CC","isDeleted":0)";
    if (!extra.isEmpty())
        r += ',' + extra;
    return r + '}';
}

QByteArray envelope(const QList<QByteArray>& records) {
    QByteArray data;
    for (const QByteArray& r : records)
        data += (data.isEmpty() ? "" : ",") + r;
    return R"({"message":"","code":0,"data":[)" + data + "]}";
}

const QString sichuan = QStringLiteral("CENC CC1767231000000 [CC1767231000000] 2026-01-01T01:30:00Z 28.2,104.85 "
                                       "10km 4.3M 四川宜宾市 ");

} // namespace

class TestCencCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheEnvelope_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("error");      // a part of the error text; empty: read
        QTest::addColumn<QStringList>("skipped"); // "index id: reason"
        QTest::newRow("formal report") << envelope({record()}) << QStringList{sichuan + QStringLiteral("reviewed")} << QString()
                                       << QStringList{};
        QTest::newRow("automatic report, its magnitude type")
            << envelope({record(R"("eqType":"AU","uniEventId":"AU1767231000000","magType":"ML")")})
            << QStringList{QString(sichuan).replace(QStringLiteral("CC176"), QStringLiteral("AU176"))
                               .replace(QStringLiteral("4.3M"), QStringLiteral("4.3ML")) + QStringLiteral("automatic")}
            << QString() << QStringList{};
        QTest::newRow("CD is formal too") << envelope({record(R"("eqType":"CD")")})
                                          << QStringList{sichuan + QStringLiteral("reviewed")} << QString() << QStringList{};
        QTest::newRow("deleted") << envelope({record(R"("isDeleted":1)")}) << QStringList{sichuan + QStringLiteral("deleted")}
                                 << QString() << QStringList{};
        QTest::newRow("no uniEventId: the numeric id")
            << envelope({record(R"("uniEventId":null)")})
            << QStringList{QString(sichuan).replace(QStringLiteral("CC1767231000000"), QStringLiteral("20260101093000"))
                           + QStringLiteral("reviewed")}
            << QString() << QStringList{};
        QTest::newRow("no magnitude yet") << envelope({record(R"("magnitude":null)")})
                                          << QStringList{QString(sichuan).replace(QStringLiteral("4.3M"), QStringLiteral("-M"))
                                                         + QStringLiteral("reviewed")}
                                          << QString() << QStringList{};
        QTest::newRow("records without id, time or epicentre are skipped, each named")
            << envelope({record(R"("uniEventId":"","id":null)"), record(R"("oriTime":"yesterday")"),
                         record(R"("epiLat":null)"), record(R"("epiLon":190)"), record()})
            << QStringList{sichuan + QStringLiteral("reviewed")} << QString()
            << QStringList{QStringLiteral("0 : no id"), QStringLiteral("1 CC1767231000000: no readable oriTime"),
                           QStringLiteral("2 CC1767231000000: no epicentre"),
                           QStringLiteral("3 CC1767231000000: no epicentre")};
        QTest::newRow("no quakes") << QByteArray(R"({"message":"","code":0,"data":[]})") << QStringList{} << QString()
                                   << QStringList{};
        QTest::newRow("the service's error code and message")
            << QByteArray(R"({"message":"系统繁忙","code":500,"data":null})") << QStringList{}
            << QStringLiteral("code 500: 系统繁忙") << QStringList{};
        QTest::newRow("an error code even with a list")
            << QByteArray(R"({"message":"参数错误","code":-1,"data":[)" + record() + "]}") << QStringList{}
            << QStringLiteral("code -1: 参数错误") << QStringList{};
        QTest::newRow("an envelope without data is no empty list")
            << QByteArray(R"({"message":"","code":0})") << QStringList{} << QStringLiteral("no list of events")
            << QStringList{};
        QTest::newRow("data not a list") << QByteArray(R"({"message":"","code":0,"data":{"total":0}})")
                                         << QStringList{} << QStringLiteral("no list of events") << QStringList{};
        QTest::newRow("the old site's data.json shape") << QByteArray(R"([{"id":"CC1"}])") << QStringList{}
                                                        << QStringLiteral("no envelope") << QStringList{};
        QTest::newRow("an error page") << QByteArray("<html><body>502 Bad Gateway</body></html>") << QStringList{}
                                       << QStringLiteral("not JSON") << QStringList{};
        QTest::newRow("cut short") << envelope({record(), record()}).left(150) << QStringList{}
                                   << QStringLiteral("not JSON") << QStringList{};
        QTest::newRow("empty body") << QByteArray() << QStringList{} << QStringLiteral("empty") << QStringList{};
    }
    void readsTheEnvelope() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        QFETCH(QStringList, skipped);
        const ReadResult result = readCencCatalogue(body);
        if (error.isEmpty())
            QVERIFY2(result.ok(), qPrintable(result.error));
        else
            QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QCOMPARE(described(result.events), expected); // an error comes with no events at all
        QStringList named;
        for (const SkippedRecord& s : result.skippedRecords)
            named << QStringLiteral("%1 %2: %3").arg(s.index).arg(s.id, s.reason);
        QCOMPARE(named, skipped);
        QCOMPARE(result.skipped, skipped.size());
    }

    // The quote leaves further records out with "..." before the list's end; without it, it is the answer.
    void readsTheRealRecord() {
        QFile file(QStringLiteral(VELMORA_REAL_FEEDS "/cenc/catalogs_one_record_2026-03-24_quoted.txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QByteArray body = file.readAll();
        QVERIFY(body.endsWith("    ...]}"));
        QVERIFY(!readCencCatalogue(body).ok()); // as it stands, a quote and no answer
        body.chop(int(qstrlen("    ...]}")));
        body = body.trimmed();
        QVERIFY(body.endsWith(','));
        body.chop(1);
        body += "]}";
        const ReadResult result = readCencCatalogue(body);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(described(result.events),
                 QStringList{QStringLiteral("CENC CC1774327070000 [CC1774327070000] 2026-03-24T04:37:50Z "
                                            "-18.7,-175.2 250km 7.6M 汤加群岛 reviewed")});
        QCOMPARE(result.skipped, 0);
    }
};

QTEST_GUILESS_MAIN(TestCencCatalogue)
#include "test_cenc_catalogue.moc"
