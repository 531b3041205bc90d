// The readers of today's sources: pure functions from an answer's bytes to events, checked with tables of
// answers shaped as the services send them.
#include "feeds/FeedReaders.h"
#include "feeds/JsonTape.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cstring>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Source)

namespace {

enum class Reader { Usgs, Emsc, Cenc, Fdsn, Socket };

// One line a report, every field shown, so that a failing row shows what differs.
QString describe(const QuakeEvent& e) {
    return QStringLiteral("%1 %2 [%3] %4 %5,%6 %7km %8%9 %10 %11 upd %12")
        .arg(sourceName(e.source), e.id, e.ids.join(u','), e.time.toString(Qt::ISODateWithMs))
        .arg(e.latitude)
        .arg(e.longitude)
        .arg(e.depthKm)
        .arg(e.hasMagnitude() ? QString::number(e.magnitude) : QStringLiteral("-"), e.magnitudeType, e.place,
             statusName(e.status), e.updated.isValid() ? e.updated.toString(Qt::ISODateWithMs) : QStringLiteral("-"));
}

QStringList described(const QList<QuakeEvent>& events) {
    QStringList lines;
    for (const QuakeEvent& e : events)
        lines << describe(e);
    return lines;
}

QByteArray usgsFeature(const QByteArray& id, const QByteArray& ids, qint64 timeMs, qint64 updatedMs,
                       const QByteArray& status, const QByteArray& mag, const QByteArray& coordinates) {
    return R"({"type":"Feature","properties":{"mag":)" + mag + R"(,"place":"52 km SSW of Sola, Vanuatu","time":)"
           + QByteArray::number(timeMs) + R"(,"updated":)" + QByteArray::number(updatedMs)
           + R"(,"tz":null,"url":"https:\/\/earthquake.usgs.gov/earthquakes/eventpage/)" + id
           + R"(","felt":null,"cdi":null,"mmi":null,"alert":null,"status":")" + status
           + R"(","tsunami":0,"sig":326,"net":"us","code":"7000lmn1","ids":")" + ids
           + R"(","sources":",us,","types":",origin,phase-data,","nst":45,"dmin":3.1,"rms":0.8,"gap":80,"magType":"mb","type":"earthquake","title":"M 4.6 - 52 km SSW of Sola, Vanuatu"},"geometry":{"type":"Point","coordinates":[)"
           + coordinates + R"(]},"id":")" + id + R"("})";
}

QByteArray usgsFeed(const QList<QByteArray>& features, int count = -1) {
    return R"({"type":"FeatureCollection","metadata":{"generated":1704067200000,"url":"https:\/\/earthquake.usgs.gov/earthquakes/feed/v1.0/summary/2.5_day.geojson","title":"USGS Magnitude 2.5+ Earthquakes, Past Day","status":200,"api":"1.10.3","count":)"
           + QByteArray::number(count < 0 ? features.size() : count) + R"(},"features":[)" + features.join(',')
           + R"(],"bbox":[-180,-90,0,180,90,700]})";
}

QByteArray emscFeature(const QByteArray& unid, const QByteArray& time, const QByteArray& lastupdate) {
    return R"({"geometry":{"type":"Point","coordinates":[22.45,38.12,-12.0]},"type":"Feature","id":")" + unid
           + R"(","properties":{"lastupdate":")" + lastupdate
           + R"(","magtype":"ml","evtype":"ke","lon":22.45,"auth":"NOA","lat":38.12,"depth":12.0,"unid":")" + unid
           + R"(","mag":3.4,"time":")" + time + R"(","source_id":"1601234","source_catalog":"EMSC-RTS","flynn_region":"GREECE"}})";
}

QByteArray emscQuery(const QList<QByteArray>& features) {
    return R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(features.size())
           + R"(},"features":[)" + features.join(',') + "]}";
}

const QByteArray fdsnHeader = "#EventID | Time | Latitude | Longitude | Depth/km | Author | Catalog | Contributor | "
                              "ContributorID | MagType | Magnitude | MagAuthor | EventLocationName | EventType\n";

// The rows live outside the test class: moc's reader of the class loses its way in long raw strings.
void readerRows() {
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error"); // a part of the error text; empty: read

    const int usgs = int(Reader::Usgs), emsc = int(Reader::Emsc), cenc = int(Reader::Cenc),
              fdsn = int(Reader::Fdsn), socket = int(Reader::Socket);
    const QByteArray vanuatu =
        usgsFeature("us7000lmn1", ",us7000lmn1,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3,-14.3,187.2");
    QTest::newRow("usgs: one reviewed event, depth positive in the geometry")
        << usgs << usgsFeed({vanuatu})
        << QStringList{QStringLiteral("USGS us7000lmn1 [us7000lmn1] 2023-12-31T23:08:43.456Z -14.3,167.3 187.2km "
                                      "4.6mb 52 km SSW of Sola, Vanuatu reviewed upd 2023-12-31T23:23:20.000Z")}
        << QString();
    // The preferred id changed: the event first known as ak0241x is now us7000lmn2, both ids listed.
    QTest::newRow("usgs: changed preferred id keeps every id, automatic, no magnitude yet")
        << usgs
        << usgsFeed({usgsFeature("us7000lmn2", ",ak0241x,us7000lmn2,", 1704000000000, 1704000100000, "automatic",
                                 "null", "-150.1,61.2,30")})
        << QStringList{QStringLiteral("USGS us7000lmn2 [ak0241x,us7000lmn2] 2023-12-31T05:20:00.000Z 61.2,-150.1 "
                                      "30km -mb 52 km SSW of Sola, Vanuatu automatic upd 2023-12-31T05:21:40.000Z")}
        << QString();
    QTest::newRow("usgs: deleted")
        << usgs << usgsFeed({usgsFeature("us7000lmn3", ",us7000lmn3,", 1704064123456, 1704069000000, "deleted", "2.9", "10,20,5")})
        << QStringList{QStringLiteral("USGS us7000lmn3 [us7000lmn3] 2023-12-31T23:08:43.456Z 20,10 5km 2.9mb "
                                      "52 km SSW of Sola, Vanuatu deleted upd 2024-01-01T00:30:00.000Z")}
        << QString();
    // An escaped surrogate pair in a field the reader skips: the tape declines the body, QJsonDocument reads it.
    QTest::newRow("usgs: a body the tape declines, read all the same")
        << usgs << usgsFeed({vanuatu}).replace("\"title\":\"M 4.6", "\"title\":\"\\ud83c\\udf0b M 4.6")
        << QStringList{QStringLiteral("USGS us7000lmn1 [us7000lmn1] 2023-12-31T23:08:43.456Z -14.3,167.3 187.2km "
                                      "4.6mb 52 km SSW of Sola, Vanuatu reviewed upd 2023-12-31T23:23:20.000Z")}
        << QString();
    QTest::newRow("usgs: empty day") << usgs << usgsFeed({}) << QStringList{} << QString();
    QTest::newRow("usgs: truncated") << usgs << usgsFeed({vanuatu, vanuatu}).left(900) << QStringList{}
                                     << QStringLiteral("not JSON");
    QTest::newRow("usgs: fewer features than announced")
        << usgs << usgsFeed({vanuatu}, 2) << QStringList{} << QStringLiteral("1 of 2");
    QTest::newRow("usgs: an error page") << usgs << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                         << QStringList{} << QStringLiteral("not JSON");
    QTest::newRow("usgs: empty body") << usgs << QByteArray() << QStringList{} << QStringLiteral("empty");
    QTest::newRow("usgs: JSON but no collection") << usgs << QByteArray(R"({"error":"busy"})") << QStringList{}
                                                  << QStringLiteral("feature collection");

    // EMSC: the geometry's third coordinate is minus the depth; properties.depth is the depth.
    QTest::newRow("emsc: query answer, depth sign")
        << emsc << emscQuery({emscFeature("20240101_0000123", "2024-01-01T10:11:12.3Z", "2024-01-01T10:20:00.123456Z")})
        << QStringList{QStringLiteral("EMSC 20240101_0000123 [20240101_0000123] 2024-01-01T10:11:12.300Z 38.12,22.45 "
                                      "12km 3.4ml GREECE automatic upd 2024-01-01T10:20:00.123Z")}
        << QString();
    QByteArray noDepthProperty = emscFeature("20240101_0000124", "2024-01-01T10:11:12Z", "2024-01-01T10:20:00Z");
    noDepthProperty.replace(R"("depth":12.0,)", "");
    QTest::newRow("emsc: depth from the geometry alone")
        << emsc << emscQuery({noDepthProperty})
        << QStringList{QStringLiteral("EMSC 20240101_0000124 [20240101_0000124] 2024-01-01T10:11:12.000Z 38.12,22.45 "
                                      "12km 3.4ml GREECE automatic upd 2024-01-01T10:20:00.000Z")}
        << QString();
    QTest::newRow("emsc: not json") << emsc << QByteArray("Service temporarily unavailable") << QStringList{}
                                    << QStringLiteral("not JSON");
    QTest::newRow("emsc: socket create")
        << socket
        << QByteArray(R"({"action":"create","data":)"
                      + emscFeature("20240101_0000125", "2024-01-01T10:11:12.3Z", "2024-01-01T10:11:50Z") + "}")
        << QStringList{QStringLiteral("EMSC 20240101_0000125 [20240101_0000125] 2024-01-01T10:11:12.300Z 38.12,22.45 "
                                      "12km 3.4ml GREECE automatic upd 2024-01-01T10:11:50.000Z")}
        << QString();
    QTest::newRow("emsc: socket message without data") << socket << QByteArray(R"({"action":"update"})")
                                                       << QStringList{} << QStringLiteral("no action");

    // CENC writes Beijing time without a zone: 08:30 there is 00:30 UTC.
    QTest::newRow("cenc: Beijing time to UTC, strings and numbers")
        << cenc
        << QByteArray(R"([{"id":"CD20240101083012","time":"2024-01-01 08:30:12","latitude":"30.12","longitude":"102.50","depth":"10","magnitude":"4.3","location":"四川甘孜州泸定县"},)"
                      R"({"id":"CC20231231233000","time":"2023-12-31 23:30:00","latitude":-7.5,"longitude":110.2,"depth":600,"magnitude":6.1,"location":"印尼爪哇岛"}])")
        << QStringList{QStringLiteral("CENC CD20240101083012 [CD20240101083012] 2024-01-01T00:30:12.000Z 30.12,102.5 "
                                      "10km 4.3M 四川甘孜州泸定县 automatic upd -"),
                       QStringLiteral("CENC CC20231231233000 [CC20231231233000] 2023-12-31T15:30:00.000Z -7.5,110.2 "
                                      "600km 6.1M 印尼爪哇岛 automatic upd -")}
        << QString();
    QTest::newRow("cenc: empty list") << cenc << QByteArray("[]") << QStringList{} << QString();
    QTest::newRow("cenc: truncated") << cenc << QByteArray(R"([{"id":"CD1","time":"2024-01-01 08:30:12","lat)")
                                     << QStringList{} << QStringLiteral("not JSON");
    QTest::newRow("cenc: an object instead of the list") << cenc << QByteArray(R"({"msg":"error"})")
                                                         << QStringList{} << QStringLiteral("not a list");

    QTest::newRow("geofon: text in UTC without a zone")
        << fdsn
        << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234|-70.5|35.0|GFZ|GFZ|GFZ|gfz2024abcd|mb|5.1|GFZ|Northern Chile|earthquake\n"
                                   "gfz2024abce|2024-01-01T09:00:00|36.2|28.1|10.0|GFZ|GFZ|GFZ|gfz2024abce|M||GFZ|Dodecanese Islands, Greece|earthquake\n")
        << QStringList{QStringLiteral("GEOFON gfz2024abcd [gfz2024abcd] 2024-01-01T10:11:12.450Z -20.1234,-70.5 35km "
                                      "5.1mb Northern Chile automatic upd -"),
                       QStringLiteral("GEOFON gfz2024abce [gfz2024abce] 2024-01-01T09:00:00.000Z 36.2,28.1 10km -M "
                                      "Dodecanese Islands, Greece automatic upd -")}
        << QString();
    QTest::newRow("geofon: empty answer (as with 204)") << fdsn << QByteArray() << QStringList{} << QString();
    QTest::newRow("geofon: header only") << fdsn << fdsnHeader << QStringList{} << QString();
    QTest::newRow("geofon: cut inside a line")
        << fdsn << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234|-70.5|35.0|GFZ|GFZ|GFZ|gfz2024abcd|mb|5.1|GFZ|Northern Ch")
        << QStringList{} << QStringLiteral("cut short");
    QTest::newRow("geofon: cut after a few fields")
        << fdsn << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234\n") << QStringList{}
        << QStringLiteral("cut short");
    QTest::newRow("geofon: an HTML page") << fdsn << QByteArray("<html>Error 500</html>") << QStringList{}
                                          << QStringLiteral("not FDSN");
}
void spaceWeatherRows() {
    QTest::addColumn<int>("series");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // "time=value;…" or "error:part"
    QTest::newRow("dst") << int(SpaceWeatherSeries::Dst)
                         << QByteArray(R"([{"time_tag":"2024-01-01T01:00:00","dst":-23},{"time_tag":"2024-01-01T00:00:00","dst":-17}])")
                         << QStringLiteral("2024-01-01T00:00:00Z=-17;2024-01-01T01:00:00Z=-23");
    QTest::newRow("sunspot number") << int(SpaceWeatherSeries::SunspotNumber)
                                    << QByteArray(R"([{"Obsdate":"2024-01-01T00:00:00","swpc_ssn":112},{"Obsdate":"2024-01-02","swpc_ssn":null}])")
                                    << QStringLiteral("2024-01-01T00:00:00Z=112");
    QTest::newRow("f10.7 flux") << int(SpaceWeatherSeries::F107Flux)
                                << QByteArray(R"([{"time_tag":"2024-01-01T20:00:00","frequency":2800,"flux":151.3,"reporting_schedule":"Noon","avg_90_day":150.1}])")
                                << QStringLiteral("2024-01-01T20:00:00Z=151.3");
    QTest::newRow("a table with its header row") << int(SpaceWeatherSeries::Dst)
                                                 << QByteArray(R"([["time_tag","dst"],["2024-01-01 00:00:00.000","-5"]])")
                                                 << QStringLiteral("2024-01-01T00:00:00Z=-5");
    QTest::newRow("wrong product") << int(SpaceWeatherSeries::Dst) << QByteArray(R"([{"time_tag":"2024-01-01T20:00:00","flux":151.3}])")
                                   << QStringLiteral("error:no dst");
    QTest::newRow("truncated") << int(SpaceWeatherSeries::Dst) << QByteArray(R"([{"time_tag":"2024-01-01T0)")
                               << QStringLiteral("error:not JSON");
}
// Documents the tape reads (each must read as QJsonDocument reads it) and those it leaves to QJsonDocument.
void tapeRows() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("taken");
    QTest::newRow("every kind") << QByteArray(R"({"a":1,"b":-2.5e3,"c":"x","d":[true,false,null,[]],"e":{},"f":0.1})") << true;
    QTest::newRow("a repeated key keeps its last value") << QByteArray(R"({"a":1,"b":2,"a":"two"})") << true;
    QTest::newRow("escapes") << QByteArray(R"({"s":"a\"b\\c\/d\n\t\u00e9\u4e2d\u0000"})") << true;
    QTest::newRow("an escaped key") << QByteArray(R"({"m\u0061g":4.5})") << true;
    QTest::newRow("UTF-8") << QByteArray("{\"p\":\"Regi\xC3\xB3n de \xC3\x91uble \xE4\xB8\xAD\xF0\x9F\x8C\x8B\"}") << true;
    QTest::newRow("numbers at the edges of qint64")
        << QByteArray(R"([9223372036854775807,9223372036854775808,-9223372036854775808,-0,1e3,1.5,12345678901234567890,1E-5])") << true;
    QTest::newRow("white space") << QByteArray(" \n\t{ \"a\" : [ 1 , 2 ] } \r\n") << true;
    QTest::newRow("escaped surrogates") << QByteArray(R"({"s":"\ud83c\udf0b"})") << false;
    QTest::newRow("a control character") << QByteArray("{\"a\":\"\x01\"}") << false;
    QTest::newRow("beyond the double range") << QByteArray(R"({"a":1e400})") << false;
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
    QTest::newRow("a scalar") << QByteArray(R"("x")") << false;
    QTest::newRow("deeper than 64") << QByteArray(65, '[') + QByteArray(65, ']') << false;
    // Not JSON at all.
    for (const char* bad : {"{\"a\":1} x", "[1,]", "{\"a\":01}", "{\"a\":.5}", "{\"a\":1.}", "{\"a\":\"\xC3\x28\"}",
                            "{\"a\":\"\xC0\xAF\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":[1,2", "{\"a\":tru}", "{\"a\" 1}",
                            "{\"a\":\"\\x\"}", "{a:1}", ""})
        QTest::newRow(bad) << QByteArray(bad) << false;
}

// Whether the tape's value is the document's, through the interface the readers use.
bool sameValue(const JsonTape::Value& tape, const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        const QStringList keys = object.keys();
        return tape.isObject() && std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
            const QByteArray latin1 = key.toLatin1();
            return sameValue(tape.toObject().value(QLatin1StringView(latin1)), object.value(key));
        });
    }
    case QJsonValue::Array: {
        const QJsonArray array = json.toArray();
        if (!tape.isArray() || tape.toArray().size() != array.size())
            return false;
        qsizetype i = 0;
        for (const JsonTape::Value item : tape.toArray()) {
            if (!sameValue(item, array[i]) || !sameValue(tape.toArray()[i], array[i]))
                return false;
            ++i;
        }
        return true;
    }
    case QJsonValue::Double: {
        const double a = tape.toDouble(), b = json.toDouble();
        return tape.isDouble() && std::memcmp(&a, &b, sizeof a) == 0 && tape.toInteger(-7) == json.toInteger(-7);
    }
    case QJsonValue::String:
        return tape.isString() && tape.toString() == json.toString();
    case QJsonValue::Bool:
        return tape.isBool() && tape.toBool() == json.toBool();
    case QJsonValue::Null:
        return tape.isNull();
    default:
        return false;
    }
}

} // namespace

class TestFeedReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsRealShapedAnswers_data() { readerRows(); }
    void readsRealShapedAnswers() {
        QFETCH(int, reader);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(QString, error);
        ReadResult result;
        switch (Reader(reader)) {
        case Reader::Usgs:
            result = readUsgsGeoJson(body);
            break;
        case Reader::Emsc:
            result = readEmscJson(body);
            break;
        case Reader::Cenc:
            result = readCencJson(body);
            break;
        case Reader::Fdsn:
            result = readFdsnText(body);
            break;
        case Reader::Socket: {
            const SocketMessage message = readEmscSocketMessage(body);
            result.error = message.error;
            if (message.error.isEmpty())
                result.events = {message.event};
            break;
        }
        }
        if (error.isEmpty())
            QVERIFY2(result.ok(), qPrintable(result.error));
        else
            QVERIFY2(result.error.contains(error), qPrintable(result.error));
        QCOMPARE(described(result.events), expected); // an error comes with no events at all
    }

    void theTapeReadsAsQJsonDocumentOrDeclines_data() { tapeRows(); }
    void theTapeReadsAsQJsonDocumentOrDeclines() {
        QFETCH(QByteArray, body);
        QFETCH(bool, taken);
        const std::optional<JsonTape> tape = JsonTape::read(body);
        QCOMPARE(tape.has_value(), taken);
        if (!taken)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(body);
        QVERIFY(!document.isNull());
        QVERIFY(sameValue(tape->root(), document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array())));
        QVERIFY(!tape->root().toObject().value(QLatin1StringView("missing")).isDouble());
    }

    void entriesWithoutTimeOrEpicentreAreCountedNotTaken() {
        const ReadResult result = readUsgsGeoJson(usgsFeed(
            {usgsFeature("us1", ",us1,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3,-14.3,10"),
             usgsFeature("us2", ",us2,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3"),
             usgsFeature("us3", ",us3,", 1704064123456, 1704065000000, "reviewed", "4.6", "200,95,10")}));
        QVERIFY(result.ok());
        QCOMPARE(result.events.size(), 1);
        QCOMPARE(result.skipped, 2);
    }

    void spaceWeatherSeries_data() { spaceWeatherRows(); }
    void spaceWeatherSeries() {
        QFETCH(int, series);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const SpaceWeatherResult result =
            readSpaceWeather(body, SpaceWeatherSeries(series), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        if (expected.startsWith(QLatin1StringView("error:"))) {
            QVERIFY2(result.error.contains(expected.mid(6)), qPrintable(result.error));
            QVERIFY(result.points.isEmpty());
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.error));
        QStringList points;
        for (const SpaceWeatherPoint& p : result.points)
            points << p.time.toString(Qt::ISODate) + u'=' + QString::number(p.value);
        QCOMPARE(points.join(u';'), expected);
    }
};

QTEST_GUILESS_MAIN(TestFeedReaders)
#include "test_feed_readers.moc"
