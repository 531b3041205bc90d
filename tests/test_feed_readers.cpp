// The readers of today's sources: pure functions from an answer's bytes to events, checked with tables of
// answers shaped as the services send them.
#include "feeds/EventKind.h"
#include "feeds/FeedReaders.h"
#include "feeds/JsonTape.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>
#include <cstring>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::Source)

namespace {

// Chooses which reader a row calls. It is stored in the data tables as an int and cast back in
// readsRealShapedAnswers' switch.
enum class Reader { Usgs, Emsc, Cenc, Fdsn, Socket };

// One line a report, every field shown, so that a failing row shows what differs.
QString describe(const QuakeEvent& e) {
    // Each QString::arg call fills the lowest unused placeholders: the first fills %1 to %4, the
    // three numeric calls fill %5, %6 and %7, and the last fills %8 to %12. Because %8 and %9
    // touch, magnitude 4.6 with type mb reads 4.6mb and a missing magnitude reads -mb. Latitude
    // comes before longitude, and an invalid updated time prints "-".
    return QStringLiteral("%1 %2 [%3] %4 %5,%6 %7km %8%9 %10 %11 upd %12")
        .arg(sourceName(e.source), e.id, e.ids.join(u','), e.time.toString(Qt::ISODateWithMs))
        .arg(e.latitude)
        .arg(e.longitude)
        .arg(e.depthKm)
        .arg(e.hasMagnitude() ? QString::number(e.magnitude) : QStringLiteral("-"), e.magnitudeType, e.place,
             e.status == QuakeStatus::Unstated ? QStringLiteral("unstated") : statusName(e.status), e.updated.isValid() ? e.updated.toString(Qt::ISODateWithMs) : QStringLiteral("-"));
}

// What a whole real answer holds, in one line: how many of each kind, of each status, with a tsunami flag.
QString tally(const ReadResult& result) {
    // QMap keeps its keys sorted, so the tally's order does not depend on the order of the events.
    // Kinds come first, then statuses, then the tsunami and skipped counts.
    QMap<QString, int> kinds, statuses;
    int tsunami = 0;
    for (const QuakeEvent& e : result.events) {
        ++kinds[eventKindName(eventKindOf(e))];
        // Unstated is written as "unstated", the same word describe uses.
        ++statuses[e.status == QuakeStatus::Unstated ? QStringLiteral("unstated") : statusName(e.status)];
        // Counts the events whose flag is set.
        tsunami += e.tsunami ? 1 : 0;
    }
    QStringList parts;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    parts << QStringLiteral("tsunami %1").arg(tsunami) << QStringLiteral("skipped %1").arg(result.skipped);
    return parts.join(QStringLiteral(", "));
}

// VELMORA_REAL_FEEDS "/" joins into one literal at compile time. A missing file gives an empty
// array, which readsTheServicesRealAnswers rejects.
QByteArray realFeed(const char* name) {
    QFile file(QStringLiteral(VELMORA_REAL_FEEDS "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList described(const QList<QuakeEvent>& events) {
    QStringList lines;
    for (const QuakeEvent& e : events)
        lines << describe(e);
    return lines;
}

// Builds one feature in the USGS summary shape, keeping all other properties fixed. coordinates is
// the text "lon,lat,depth", mag may be the text null, and ids is a comma-wrapped list such as
// ",ak0241x,us7000lmn2,".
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

// count defaults to the number of features. A larger value makes the metadata announce features
// that are not there, as the row "fewer features than announced" does with 2 announced for 1
// given.
QByteArray usgsFeed(const QList<QByteArray>& features, int count = -1) {
    return R"({"type":"FeatureCollection","metadata":{"generated":1704067200000,"url":"https:\/\/earthquake.usgs.gov/earthquakes/feed/v1.0/summary/2.5_day.geojson","title":"USGS Magnitude 2.5+ Earthquakes, Past Day","status":200,"api":"1.10.3","count":)"
           + QByteArray::number(count < 0 ? features.size() : count) + R"(},"features":[)" + features.join(',')
           + R"(],"bbox":[-180,-90,0,180,90,700]})";
}

// The geometry gives the depth as -12.0 while properties.depth gives 12.0, so a row can check the
// sign. Magnitude, region and coordinates stay fixed.
QByteArray emscFeature(const QByteArray& unid, const QByteArray& time, const QByteArray& lastupdate) {
    return R"({"geometry":{"type":"Point","coordinates":[22.45,38.12,-12.0]},"type":"Feature","id":")" + unid
           + R"(","properties":{"lastupdate":")" + lastupdate
           + R"(","magtype":"ml","evtype":"ke","lon":22.45,"auth":"NOA","lat":38.12,"depth":12.0,"unid":")" + unid
           + R"(","mag":3.4,"time":")" + time + R"(","source_id":"1601234","source_catalog":"EMSC-RTS","flynn_region":"GREECE"}})";
}

// Announces exactly as many features as it holds.
QByteArray emscQuery(const QList<QByteArray>& features) {
    return R"({"type":"FeatureCollection","metadata":{"count":)" + QByteArray::number(features.size())
           + R"(},"features":[)" + features.join(',') + "]}";
}

// The fourteen bar-separated column names of an FDSN text answer, ending in a newline so that rows
// can append their data lines.
const QByteArray fdsnHeader = "#EventID | Time | Latitude | Longitude | Depth/km | Author | Catalog | Contributor | "
                              "ContributorID | MagType | Magnitude | MagAuthor | EventLocationName | EventType\n";

// The rows live outside the test class: moc's reader of the class loses its way in long raw strings.
void readerRows() {
    // The error column holds part of the expected message; an empty one means the body must read
    // without error.
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("error"); // a part of the error text; empty: read

    const int usgs = int(Reader::Usgs), emsc = int(Reader::Emsc), cenc = int(Reader::Cenc),
              fdsn = int(Reader::Fdsn), socket = int(Reader::Socket);
    // Shared by several rows: its depth, 187.2, is positive in the third coordinate, and its
    // updated time is later than its origin time.
    const QByteArray vanuatu =
        usgsFeature("us7000lmn1", ",us7000lmn1,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3,-14.3,187.2");
    // The geometry is lon,lat,depth while describe prints lat,lon, so the expected text swaps
    // them: -14.3,167.3.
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
    // A deleted feature is still returned as an event with status deleted, not dropped.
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
    // A collection with no features reads without error and gives no events.
    QTest::newRow("usgs: empty day") << usgs << usgsFeed({}) << QStringList{} << QString();
    // Cutting at byte 900 leaves the document unclosed. It fails as not JSON rather than yielding
    // the events before the cut.
    QTest::newRow("usgs: truncated") << usgs << usgsFeed({vanuatu, vanuatu}).left(900) << QStringList{}
                                     << QStringLiteral("not JSON");
    // One feature against an announced count of 2: the reader refuses the whole answer and returns
    // no events.
    QTest::newRow("usgs: fewer features than announced")
        << usgs << usgsFeed({vanuatu}, 2) << QStringList{} << QStringLiteral("1 of 2");
    QTest::newRow("usgs: an error page") << usgs << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                         << QStringList{} << QStringLiteral("not JSON");
    QTest::newRow("usgs: empty body") << usgs << QByteArray() << QStringList{} << QStringLiteral("empty");
    // Valid JSON without a feature collection is refused for what it lacks, not as a parse
    // failure.
    QTest::newRow("usgs: JSON but no collection") << usgs << QByteArray(R"({"error":"busy"})") << QStringList{}
                                                  << QStringLiteral("feature collection");

    // EMSC: the geometry's third coordinate is minus the depth; properties.depth is the depth.
    QTest::newRow("emsc: query answer, depth sign")
        << emsc << emscQuery({emscFeature("20240101_0000123", "2024-01-01T10:11:12.3Z", "2024-01-01T10:20:00.123456Z")})
        << QStringList{QStringLiteral("EMSC 20240101_0000123 [20240101_0000123] 2024-01-01T10:11:12.300Z 38.12,22.45 "
                                      "12km 3.4ml GREECE unstated upd 2024-01-01T10:20:00.123Z")}
        << QString();
    // Without properties.depth, the depth must come from the geometry's -12.0 negated, giving 12km
    // as in the row above.
    QByteArray noDepthProperty = emscFeature("20240101_0000124", "2024-01-01T10:11:12Z", "2024-01-01T10:20:00Z");
    noDepthProperty.replace(R"("depth":12.0,)", "");
    QTest::newRow("emsc: depth from the geometry alone")
        << emsc << emscQuery({noDepthProperty})
        << QStringList{QStringLiteral("EMSC 20240101_0000124 [20240101_0000124] 2024-01-01T10:11:12.000Z 38.12,22.45 "
                                      "12km 3.4ml GREECE unstated upd 2024-01-01T10:20:00.000Z")}
        << QString();
    QTest::newRow("emsc: not json") << emsc << QByteArray("Service temporarily unavailable") << QStringList{}
                                    << QStringLiteral("not JSON");
    // A socket message wraps one feature as its data, next to an action, and the event is read as
    // it would be from a query answer.
    QTest::newRow("emsc: socket create")
        << socket
        << QByteArray(R"({"action":"create","data":)"
                      + emscFeature("20240101_0000125", "2024-01-01T10:11:12.3Z", "2024-01-01T10:11:50Z") + "}")
        << QStringList{QStringLiteral("EMSC 20240101_0000125 [20240101_0000125] 2024-01-01T10:11:12.300Z 38.12,22.45 "
                                      "12km 3.4ml GREECE unstated upd 2024-01-01T10:11:50.000Z")}
        << QString();
    // A message with an action but no data fails, and the test expects "no action" in its error.
    QTest::newRow("emsc: socket message without data") << socket << QByteArray(R"({"action":"update"})")
                                                       << QStringList{} << QStringLiteral("no action");

    // CENC writes Beijing time without a zone: 08:30 there is 00:30 UTC.
    QTest::newRow("cenc: Beijing time to UTC, strings and numbers")
        << cenc
        << QByteArray(R"([{"id":"CD20240101083012","time":"2024-01-01 08:30:12","latitude":"30.12","longitude":"102.50","depth":"10","magnitude":"4.3","location":"四川甘孜州泸定县"},)"
                      R"({"id":"CC20231231233000","time":"2023-12-31 23:30:00","latitude":-7.5,"longitude":110.2,"depth":600,"magnitude":6.1,"location":"印尼爪哇岛"}])")
        << QStringList{QStringLiteral("CENC CD20240101083012 [CD20240101083012] 2024-01-01T00:30:12.000Z 30.12,102.5 "
                                      "10km 4.3M 四川甘孜州泸定县 reviewed upd -"),
                       QStringLiteral("CENC CC20231231233000 [CC20231231233000] 2023-12-31T15:30:00.000Z -7.5,110.2 "
                                      "600km 6.1M 印尼爪哇岛 reviewed upd -")}
        << QString();
    // An empty list is a valid answer with no events.
    QTest::newRow("cenc: empty list") << cenc << QByteArray("[]") << QStringList{} << QString();
    QTest::newRow("cenc: truncated") << cenc << QByteArray(R"([{"id":"CD1","time":"2024-01-01 08:30:12","lat)")
                                     << QStringList{} << QStringLiteral("not JSON");
    // Valid JSON that is not a list is refused.
    QTest::newRow("cenc: an object instead of the list") << cenc << QByteArray(R"({"msg":"error"})")
                                                         << QStringList{} << QStringLiteral("not a list");

    // Each data line has 14 fields. The first has .45 seconds, printed as .450Z, and the second
    // has an empty magnitude, printed as -M. FDSN text states no status, so both events are
    // unstated.
    QTest::newRow("geofon: text in UTC without a zone")
        << fdsn
        << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234|-70.5|35.0|GFZ|GFZ|GFZ|gfz2024abcd|mb|5.1|GFZ|Northern Chile|earthquake\n"
                                   "gfz2024abce|2024-01-01T09:00:00|36.2|28.1|10.0|GFZ|GFZ|GFZ|gfz2024abce|M||GFZ|Dodecanese Islands, Greece|earthquake\n")
        << QStringList{QStringLiteral("GEOFON gfz2024abcd [gfz2024abcd] 2024-01-01T10:11:12.450Z -20.1234,-70.5 35km "
                                      "5.1mb Northern Chile unstated upd -"),
                       QStringLiteral("GEOFON gfz2024abce [gfz2024abce] 2024-01-01T09:00:00.000Z 36.2,28.1 10km -M "
                                      "Dodecanese Islands, Greece unstated upd -")}
        << QString();
    // An empty body reads as no events, without error.
    QTest::newRow("geofon: empty answer (as with 204)") << fdsn << QByteArray() << QStringList{} << QString();
    QTest::newRow("geofon: header only") << fdsn << fdsnHeader << QStringList{} << QString();
    // The last line lacks its newline and some of its fields; one partial line fails the whole
    // answer.
    QTest::newRow("geofon: cut inside a line")
        << fdsn << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234|-70.5|35.0|GFZ|GFZ|GFZ|gfz2024abcd|mb|5.1|GFZ|Northern Ch")
        << QStringList{} << QStringLiteral("cut short");
    // A line that ends in its newline after only three fields fails the same way.
    QTest::newRow("geofon: cut after a few fields")
        << fdsn << QByteArray(fdsnHeader + "gfz2024abcd|2024-01-01T10:11:12.45|-20.1234\n") << QStringList{}
        << QStringLiteral("cut short");
    // An HTML page has no FDSN header and is refused.
    QTest::newRow("geofon: an HTML page") << fdsn << QByteArray("<html>Error 500</html>") << QStringList{}
                                          << QStringLiteral("not FDSN");
}
void spaceWeatherRows() {
    // Which series to read, as a SpaceWeatherSeries value cast to int.
    QTest::addColumn<int>("series");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // "time=value;…" or "error:part"
    // The answer lists the later hour first, and the expected points come out in time order.
    QTest::newRow("dst") << int(SpaceWeatherSeries::Dst)
                         << QByteArray(R"([{"time_tag":"2024-01-01T01:00:00","dst":-23},{"time_tag":"2024-01-01T00:00:00","dst":-17}])")
                         << QStringLiteral("2024-01-01T00:00:00Z=-17;2024-01-01T01:00:00Z=-23");
    // A null value is dropped rather than read as zero, which leaves one point.
    QTest::newRow("sunspot number") << int(SpaceWeatherSeries::SunspotNumber)
                                    << QByteArray(R"([{"Obsdate":"2024-01-01T00:00:00","swpc_ssn":112},{"Obsdate":"2024-01-02","swpc_ssn":null}])")
                                    << QStringLiteral("2024-01-01T00:00:00Z=112");
    QTest::newRow("f10.7 flux") << int(SpaceWeatherSeries::F107Flux)
                                << QByteArray(R"([{"time_tag":"2024-01-01T20:00:00","frequency":2800,"flux":151.3,"reporting_schedule":"Noon","avg_90_day":150.1}])")
                                << QStringLiteral("2024-01-01T20:00:00Z=151.3");
    // The same series as an array of rows whose first row names the columns. Values are text and
    // the time has a space and milliseconds, yet it prints as the same UTC time.
    QTest::newRow("a table with its header row") << int(SpaceWeatherSeries::Dst)
                                                 << QByteArray(R"([["time_tag","dst"],["2024-01-01 00:00:00.000","-5"]])")
                                                 << QStringLiteral("2024-01-01T00:00:00Z=-5");
    // A body with no dst field in its row fails for the Dst series.
    QTest::newRow("wrong product") << int(SpaceWeatherSeries::Dst) << QByteArray(R"([{"time_tag":"2024-01-01T20:00:00","flux":151.3}])")
                                   << QStringLiteral("error:no dst");
    QTest::newRow("truncated") << int(SpaceWeatherSeries::Dst) << QByteArray(R"([{"time_tag":"2024-01-01T0)")
                               << QStringLiteral("error:not JSON");
}
// Documents the tape reads (each must read as QJsonDocument reads it) and those it leaves to QJsonDocument.
void tapeRows() {
    // taken says whether JsonTape::read should accept the body. Accepted bodies are compared value
    // by value with what QJsonDocument reads.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("taken");
    QTest::newRow("every kind") << QByteArray(R"({"a":1,"b":-2.5e3,"c":"x","d":[true,false,null,[]],"e":{},"f":0.1})") << true;
    // With a duplicate key, both readers must keep the last value, "two".
    QTest::newRow("a repeated key keeps its last value") << QByteArray(R"({"a":1,"b":2,"a":"two"})") << true;
    QTest::newRow("escapes") << QByteArray(R"({"s":"a\"b\\c\/d\n\t\u00e9\u4e2d\u0000"})") << true;
    QTest::newRow("an escaped key") << QByteArray(R"({"m\u0061g":4.5})") << true;
    QTest::newRow("UTF-8") << QByteArray("{\"p\":\"Regi\xC3\xB3n de \xC3\x91uble \xE4\xB8\xAD\xF0\x9F\x8C\x8B\"}") << true;
    // Integers at and past the qint64 limits, plus -0 and exponents. sameValue compares each one
    // both as a double's bits and as an integer.
    QTest::newRow("numbers at the edges of qint64")
        << QByteArray(R"([9223372036854775807,9223372036854775808,-9223372036854775808,-0,1e3,1.5,12345678901234567890,1E-5])") << true;
    QTest::newRow("white space") << QByteArray(" \n\t{ \"a\" : [ 1 , 2 ] } \r\n") << true;
    // Escaped surrogate pairs are declined and left to QJsonDocument; the USGS row with a
    // surrogate pair in its title relies on that.
    QTest::newRow("escaped surrogates") << QByteArray(R"({"s":"\ud83c\udf0b"})") << false;
    QTest::newRow("a control character") << QByteArray("{\"a\":\"\x01\"}") << false;
    QTest::newRow("beyond the double range") << QByteArray(R"({"a":1e400})") << false;
    QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
    QTest::newRow("a scalar") << QByteArray(R"("x")") << false;
    // 65 nested arrays, one level more than the row's name allows.
    QTest::newRow("deeper than 64") << QByteArray(65, '[') + QByteArray(65, ']') << false;
    // Not JSON at all.
    for (const char* bad : {"{\"a\":1} x", "[1,]", "{\"a\":01}", "{\"a\":.5}", "{\"a\":1.}", "{\"a\":\"\xC3\x28\"}",
                            "{\"a\":\"\xC0\xAF\"}", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":[1,2", "{\"a\":tru}", "{\"a\" 1}",
                            "{\"a\":\"\\x\"}", "{a:1}", ""})
        QTest::newRow(bad) << QByteArray(bad) << false;
}

// Whether the tape's value is the document's, through the interface the readers use.
bool sameValue(const JsonTape::Value& tape, const QJsonValue& json) {
    // Walks the document's value and checks the tape's value at the same place, through the
    // accessors the readers call.
    switch (json.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        const QStringList keys = object.keys();
        // Only the document's keys are looked up, each converted to Latin-1 because the tape's
        // objects take a QLatin1StringView key.
        return tape.isObject() && std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
            const QByteArray latin1 = key.toLatin1();
            return sameValue(tape.toObject().value(QLatin1StringView(latin1)), object.value(key));
        });
    }
    case QJsonValue::Array: {
        const QJsonArray array = json.toArray();
        // Lengths must match first, which keeps the index into the document in range.
        if (!tape.isArray() || tape.toArray().size() != array.size())
            return false;
        qsizetype i = 0;
        for (const JsonTape::Value item : tape.toArray()) {
            // Each item is checked twice, once as the iterator yields it and once by index, so
            // both ways of reaching it must agree.
            if (!sameValue(item, array[i]) || !sameValue(tape.toArray()[i], array[i]))
                return false;
            ++i;
        }
        return true;
    }
    case QJsonValue::Double: {
        const double a = tape.toDouble(), b = json.toDouble();
        // memcmp compares the bits, so -0 and 0 differ. toInteger gives -7 when a number is not a
        // whole qint64, so both readers must agree on which numbers are whole.
        return tape.isDouble() && std::memcmp(&a, &b, sizeof a) == 0 && tape.toInteger(-7) == json.toInteger(-7);
    }
    case QJsonValue::String:
        return tape.isString() && tape.toString() == json.toString();
    case QJsonValue::Bool:
        return tape.isBool() && tape.toBool() == json.toBool();
    case QJsonValue::Null:
        return tape.isNull();
    // Any other type, such as Undefined, never matches.
    default:
        return false;
    }
}

} // namespace

// Answers built in code and saved real answers go through the same reader functions. Each row
// gives either the events as describe prints them, or part of the expected error.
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
        // The row's int picks the reader, and every case leaves a ReadResult.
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
        // A socket message carries one event. It goes into the result only when there is no error,
        // so the shared checks below apply unchanged.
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
        // An empty optional means the tape declined the body.
        const std::optional<JsonTape> tape = JsonTape::read(body);
        QCOMPARE(tape.has_value(), taken);
        if (!taken)
            return;
        // A body the tape accepts must also parse with QJsonDocument.
        const QJsonDocument document = QJsonDocument::fromJson(body);
        QVERIFY(!document.isNull());
        // The tape's root is an object or an array, as the scalar row shows, so the document's
        // root is wrapped the same way for the comparison.
        QVERIFY(sameValue(tape->root(), document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array())));
        // Looking up an absent key must not give a double, even on an array root.
        QVERIFY(!tape->root().toObject().value(QLatin1StringView("missing")).isDouble());
    }

    // Three features: one whole, one with only a longitude, and one whose longitude 200 and
    // latitude 95 are out of range. The bad two are counted in skipped while the answer still
    // reads.
    void entriesWithoutTimeOrEpicentreAreCountedNotTaken() {
        const ReadResult result = readUsgsGeoJson(usgsFeed(
            {usgsFeature("us1", ",us1,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3,-14.3,10"),
             usgsFeature("us2", ",us2,", 1704064123456, 1704065000000, "reviewed", "4.6", "167.3"),
             usgsFeature("us3", ",us3,", 1704064123456, 1704065000000, "reviewed", "4.6", "200,95,10")}));
        QVERIFY(result.ok());
        QCOMPARE(result.events.size(), 1);
        QCOMPARE(result.skipped, 2);
    }

    // Every real answer kept of the quake feeds, read whole: its count, its kinds (quarry blasts, explosions
    // and volcanic eruptions are no earthquakes), its statuses as the source states them, its tsunami flags.
    void readsTheServicesRealAnswers_data() {
        // file is relative to the saved-answers folder; expected is tally's line for the whole
        // result.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const int usgs = int(Reader::Usgs), emsc = int(Reader::Emsc), fdsn = int(Reader::Fdsn);
        QTest::newRow("USGS 4.5 week 2018") << QByteArray("usgs/summary_4.5_week_2018-06-12.geojson") << usgs << 71
            << QStringLiteral("地震 66, 火山活动 5, reviewed 71, tsunami 3, skipped 0");
        QTest::newRow("USGS all week 2024") << QByteArray("usgs/summary_all_week_2024-05-04.geojson") << usgs << 2588
            << QStringLiteral("地震 2548, 爆炸 14, 爆破 26, automatic 1008, reviewed 1580, tsunami 4, skipped 0");
        QTest::newRow("USGS 2.5 week 2023") << QByteArray("usgs/summary_2.5_week_2023-07-03.geojson") << usgs << 300
            << QStringLiteral("地震 300, automatic 32, reviewed 268, tsunami 3, skipped 0");
        // Statuses written in upper case must still be counted as automatic and reviewed.
        QTest::newRow("USGS all day 2014, upper-case statuses")
            << QByteArray("usgs/summary_all_day_2014-04-14.geojson") << usgs << 146
            << QStringLiteral("地震 145, 爆破 1, automatic 95, reviewed 51, tsunami 1, skipped 0");
        QTest::newRow("USGS FDSN query 2025") << QByteArray("usgs/fdsn_query_2025-04-26.geojson") << usgs << 17
            << QStringLiteral("地震 17, reviewed 17, tsunami 0, skipped 0");
        QTest::newRow("EMSC FDSN JSON 2025") << QByteArray("emsc/fdsn_query_json_2025-04-26.json") << emsc << 430
            << QStringLiteral("地震 428, 疑似地震 2, unstated 430, tsunami 0, skipped 0");
        QTest::newRow("EMSC FDSN text 2019, spaces round the header's bars")
            << QByteArray("emsc/fdsn_query_text_2019-11-14.txt") << fdsn << 6
            << QStringLiteral("地震 6, unstated 6, tsunami 0, skipped 0");
        QTest::newRow("GEOFON FDSN text 2026 with EventType") << QByteArray("geofon/fdsn_query_text_2026-10-06.txt")
            << fdsn << 3 << QStringLiteral("地震 3, unstated 3, tsunami 0, skipped 0");
    }
    void readsTheServicesRealAnswers() {
        QFETCH(QByteArray, file);
        QFETCH(int, reader);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const QByteArray body = realFeed(file.constData());
        QVERIFY2(!body.isEmpty(), file.constData());
        // FDSN text does not name its agency, so the source comes from the folder: files under
        // emsc are read as EMSC, the others as GEOFON.
        const ReadResult result = Reader(reader) == Reader::Usgs ? readUsgsGeoJson(body)
                                  : Reader(reader) == Reader::Emsc ? readEmscJson(body)
                                                                   : readFdsnText(body, file.startsWith("emsc") ? Source::Emsc : Source::Geofon);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.events.size(), count);
        QCOMPARE(tally(result), expected);
    }

    // Details the tallies do not show.
    void realAnswersInDetail() {
        // Kilauea's eruptions of 2018 in the feed Velmora polls: M5.2 to 5.4, no quakes.
        const ReadResult week2018 = readUsgsGeoJson(realFeed("usgs/summary_4.5_week_2018-06-12.geojson"));
        // Collects the magnitude of every event classed as volcanic; each such event must also
        // carry the source's own kind text.
        QList<double> volcanic;
        for (const QuakeEvent& e : week2018.events)
            if (eventKindOf(e) == EventKind::Volcanic) {
                QCOMPARE(e.kind, QStringLiteral("volcanic eruption"));
                volcanic << e.magnitude;
            }
        QCOMPARE(volcanic.size(), 5);
        // The smallest of the five magnitudes is at least 5.2.
        QVERIFY(*std::min_element(volcanic.begin(), volcanic.end()) >= 5.2);
        // EMSC's evtype and its flynn_region; depth from the property, positive.
        const ReadResult emsc = readEmscJson(realFeed("emsc/fdsn_query_json_2025-04-26.json"));
        // The first event of the answer keeps its evtype as the kind text and its region as the
        // place.
        QCOMPARE(emsc.events.first().id, QStringLiteral("20250426_0000198"));
        QCOMPARE(emsc.events.first().kind, QStringLiteral("ke"));
        QCOMPARE(emsc.events.first().depthKm, 15.0);
        QCOMPARE(emsc.events.first().place, QStringLiteral("CRETE, GREECE"));
        // GEOFON's EventType column, its times without a zone read as UTC.
        const ReadResult geofon = readFdsnText(realFeed("geofon/fdsn_query_text_2026-10-06.txt"));
        QCOMPARE(geofon.events.first().kind, QStringLiteral("earthquake"));
        // A time without a zone is read as UTC, with its .970 seconds kept.
        QCOMPARE(geofon.events.first().time, QDateTime(QDate(2026, 10, 6), QTime(16, 53, 11, 970), Qt::UTC));
        // EMSC's documentation example of a socket message has a comma after its last member, which no JSON
        // reader takes; as the socket sends it (valid JSON), it is one known earthquake.
        QByteArray message = realFeed("emsc/websocket_message_documentation_example.txt");
        QVERIFY(!readEmscSocketMessage(message).error.isEmpty());
        // Removing only the comma after unid's value makes the message valid JSON.
        message.replace("\"20250305_0000090\",\n    }", "\"20250305_0000090\"\n    }");
        const SocketMessage read = readEmscSocketMessage(message);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        // The action is read from the message, alongside the event.
        QCOMPARE(read.action, QStringLiteral("create"));
        QCOMPARE(read.event.id, QStringLiteral("20250305_0000090"));
        QCOMPARE(read.event.kind, QStringLiteral("ke"));
    }

    // The kind an agency's word means; what no table knows is "其他事件", never an earthquake.
    void kindWords_data() {
        // quake says whether the kind counts as an earthquake.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("quake");
        // Words from several agencies: full English names, two-letter codes and Chinese words. An
        // empty word and "Earthquake " with a trailing space both read as earthquake, and a word
        // no table knows, such as "meteor shower", becomes the other-event kind.
        const struct {
            const char* word;
            const char* kind;
            bool quake;
        } rows[] = {
            {"", "地震", true}, {"earthquake", "地震", true}, {"Earthquake ", "地震", true}, {"ke", "地震", true},
            {"se", "疑似地震", true}, {"quarry blast", "爆破", false}, {"quarry", "爆破", false},
            {"quarry_blast", "爆破", false}, {"mining explosion", "爆破", false}, {"km", "爆破", false},
            {"explosion", "爆炸", false}, {"chemical explosion", "爆炸", false}, {"kx", "爆炸", false},
            {"nuclear explosion", "核爆炸", false}, {"kn", "核爆炸", false}, {"volcanic eruption", "火山活动", false},
            {"ice quake", "冰震", false}, {"landslide", "滑坡", false}, {"ls", "滑坡", false},
            {"rock burst", "岩爆", false}, {"kr", "岩爆", false}, {"sonic boom", "音爆", false},
            {"other event", "其他事件", false}, {"uk", "其他事件", false}, {"meteor shower", "其他事件", false},
            {"疑爆", "爆炸", false}, {"塌陷", "塌陷", false},
        };
        // The empty word's row is named "(none)".
        for (const auto& r : rows)
            QTest::newRow(r.word[0] ? r.word : "(none)")
                << QString::fromUtf8(r.word) << QString::fromUtf8(r.kind) << r.quake;
    }
    void kindWords() {
        QFETCH(QString, word);
        QFETCH(QString, kind);
        QFETCH(bool, quake);
        // Each word is checked twice: for its kind's name and for whether that kind is an
        // earthquake.
        QCOMPARE(eventKindName(eventKindOfWord(word)), kind);
        QCOMPARE(isQuakeKind(eventKindOfWord(word)), quake);
    }

    // CENC's status follows its id; a suspected explosion is marked in its place text.
    void cencStatusAndMarks() {
        // Five records: ids starting AU, CC and CD, one record with an empty id, and one with an
        // unreadable time. The first location ends in a mark that makes it an explosion.
        const ReadResult result = readCencJson(QByteArrayLiteral(
            R"([{"id":"AU.20261020144123.7","time":"2026-10-20 14:41:10","latitude":35.1,"longitude":112.1,"depth":0,"magnitude":2.8,"location":"山西晋城市泽州县（疑爆）"},)"
            R"({"id":"CC.20261020145206.3","time":"2026-10-20 14:41:12","latitude":25.1,"longitude":101.1,"depth":10,"magnitude":4.6,"location":"云南楚雄州双柏县"},)"
            R"({"id":"CD.20261020150000.1","time":"2026-10-20 14:50:00","latitude":25.1,"longitude":101.1,"depth":10,"magnitude":3.1,"location":"云南楚雄州双柏县"},)"
            R"({"id":"","time":"2026-10-20 14:50:00","latitude":25.1,"longitude":101.1},)"
            R"({"id":"CC.x","time":"yesterday","latitude":25.1,"longitude":101.1}])"));
        QVERIFY(result.ok());
        // The last two records are skipped, leaving three events.
        QCOMPARE(result.events.size(), 3);
        // The AU id gives an automatic status.
        QCOMPARE(result.events[0].status, QuakeStatus::Automatic);
        QCOMPARE(statusNameZh(result.events[0].status), QStringLiteral("自动测定"));
        // The mark in the place text makes this event an explosion, even though the record states
        // no kind.
        QCOMPARE(eventKindName(eventKindOf(result.events[0])), QStringLiteral("爆炸"));
        QCOMPARE(result.events[1].status, QuakeStatus::Reviewed);
        QCOMPARE(statusNameZh(result.events[2].status), QStringLiteral("正式测定"));
        QVERIFY(isQuakeReport(result.events[1]));
        // Unstated has a dash as its Chinese name.
        QCOMPARE(statusNameZh(QuakeStatus::Unstated), QStringLiteral("—"));
        QCOMPARE(result.skippedRecords.size(), 2);
        // index counts records from 0, so the fourth record, the one with the empty id, is 3.
        QCOMPARE(result.skippedRecords[0].index, 3);
        QCOMPARE(result.skippedRecords[0].reason, QStringLiteral("no id"));
        QCOMPARE(result.skippedRecords[1].id, QStringLiteral("CC.x"));
        QCOMPARE(result.skippedRecords[1].reason, QStringLiteral("no time"));
    }

    // EMSC's older answers count their features in "totalCount": one cut short is still refused.
    void emscOlderCount() {
        // One feature in the older shape, with its position in properties and no geometry.
        const QByteArray feature = R"({"type":"Feature","id":"e1","properties":{"unid":"e1","time":"2024-01-01T00:00:00Z","lat":1,"lon":2,"depth":5,"mag":3,"evtype":"ke"}})";
        const ReadResult whole = readEmscJson(R"({"type":"FeatureCollection","metadata":{"totalCount":1},"features":[)" + feature + "]}");
        QVERIFY2(whole.ok(), qPrintable(whole.error));
        // totalCount 2 with only one feature is refused, and no events are returned.
        const ReadResult cut = readEmscJson(R"({"type":"FeatureCollection","metadata":{"totalCount":2},"features":[)" + feature + "]}");
        QVERIFY(!cut.ok());
        QVERIFY(cut.events.isEmpty());
    }

    void spaceWeatherSeries_data() { spaceWeatherRows(); }
    void spaceWeatherSeries() {
        QFETCH(int, series);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The fixed moment keeps the result from depending on the clock.
        const SpaceWeatherResult result =
            readSpaceWeather(body, SpaceWeatherSeries(series), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        // Rows whose expected text starts with "error:" hold part of the error after those six
        // characters.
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
