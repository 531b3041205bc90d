// `velmora --check-feed KIND FILE`: every real answer in the shared folder read with its kind, the lines'
// shape, and the program itself run without a display.
#include "feeds/FeedCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

// Registering QuakeEvent as a metatype lets it serve as a column type in
// aLineSaysWhatTheSourceSaidAndNullForTheRest_data; QTest::addColumn needs a type that Qt's
// meta-type system knows.
Q_DECLARE_METATYPE(velmora::QuakeEvent)

namespace {

// QStringLiteral needs a string literal, so the build must define VELMORA_REAL_FEEDS as one. It is
// the folder of saved answers, and every table below names its files relative to it.
const QString realFeeds = QStringLiteral(VELMORA_REAL_FEEDS);
// A fixed moment handed to checkFeed as its last argument, so the read and skipped counts do not
// change with the day the tests run.
const QDateTime afterEveryFile(QDate(2026, 12, 17), QTime(0, 0), Qt::UTC);

// A missing or unreadable file yields an empty array rather than a failure here;
// readsEveryRealAnswer then fails on its first check, QVERIFY(!body.isEmpty()).
QByteArray realFile(const QString& name) {
    QFile file(realFeeds + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ignores the coordinates and always gives the same name. A line whose place_zh holds this name
// therefore got its name from this lookup and not from the catalogue, which
// placeZhIsTheCataloguesName depends on.
QString placeForTest(double, double) {
    return QStringLiteral("测试地名");
}

// The EMSC documentation's message without its trailing comma after "unid".
QByteArray withoutTrailingComma(QByteArray body) {
    // The pattern matches a comma, any white space after it and a closing brace, and keeps only
    // the white space and the brace: ",\n    }" becomes "\n    }". It removes every such comma in
    // the body, not just one.
    return QString::fromUtf8(body)
        .replace(QRegularExpression(QStringLiteral(",(\\s*\\})")), QStringLiteral("\\1"))
        .toUtf8();
}

// Counts as SOURCES.md gives them; F10.7's 124 rows give their 41 Noon readings.
struct ReadableAnswer {
    const char* kind;
    const char* file;
    // Number of event lines the check should print for this file.
    int read;
    // Number of records the check should report as skipped, each on a line starting {"skipped": .
    // The F10.7 row's 41 and 83 add up to its 124 rows.
    int skipped;
};
// Every row here is expected to exit with status 0. The two answers expected to fail are kept
// apart below, so that everyRealAnswerIsInTheTable can still count them as named.
const ReadableAnswer readableAnswers[] = {
    {"usgs", "usgs/summary_4.5_week_2018-06-12.geojson", 71, 0},
    {"usgs", "usgs/summary_all_week_2024-05-04.geojson", 2588, 0},
    {"usgs", "usgs/summary_2.5_week_2023-07-03.geojson", 300, 0},
    {"usgs", "usgs/summary_all_day_2014-04-14.geojson", 146, 0},
    {"usgs", "usgs/fdsn_query_2025-04-26.geojson", 17, 0},
    {"emsc", "emsc/fdsn_query_json_2025-04-26.json", 430, 0},
    {"emsc-text", "emsc/fdsn_query_text_2019-11-14.txt", 6, 0},
    {"geofon", "geofon/fdsn_query_text_2026-10-06.txt", 3, 0},
    {"swpc-f107", "swpc/f107_cm_flux_2026-08-09.json", 41, 83},
    {"swpc-ssn", "swpc/swpc_observed_ssn_2024-02-04.json", 8895, 0},
    {"swpc-dst", "swpc/products_kyoto-dst_2026-10-15.json", 168, 0},
};
// Read as kind emsc-socket; it fails as written and succeeds once withoutTrailingComma has removed
// the comma.
const char* const socketExampleFile = "emsc/websocket_message_documentation_example.txt";
// Read as kind cenc-catalogue and expected to fail with exit status 1.
const char* const cencQuoteFile = "cenc/catalogs_one_record_2026-03-24_quoted.txt";

// The keys of an event line, in the order they must be written. readsEveryRealAnswer appends
// "action" for emsc-socket, and it comes last.
const char* const eventKeys[] = {"id",    "kind",      "status",  "time",  "lat",      "lon",
                                 "depth", "magnitude", "magtype", "place", "place_zh", "tsunami"};

// The keys of a line in the order written.
QStringList keysOf(const QString& line) {
    // The keys are collected first and then reordered, because QJsonObject::keys() returns them
    // sorted, not in the order the text has them.
    QStringList keys;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
    for (const QString& key : object.keys())
        keys << key;
    // Orders the keys by where the text "key": first appears, so {"time": "…", "value": 3} gives
    // time before value. A key whose text is absent gets -1 and sorts first.
    std::sort(keys.begin(), keys.end(), [&line](const QString& a, const QString& b) {
        return line.indexOf(u'"' + a + QStringLiteral("\": ")) < line.indexOf(u'"' + b + QStringLiteral("\": "));
    });
    return keys;
}

} // namespace

// The feed check is reached two ways. checkFeed and feedCheckEventLine are called directly on
// saved and built answers, and the built program is started with --check-feed in a child process
// with no display variables.
class TestFeedCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per saved answer, named by its path, plus two rows made from the socket example. The
    // error column holds only the start of the expected message.
    void readsEveryRealAnswer_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<QString>("error"); // a part of the error; empty when read
        for (const ReadableAnswer& answer : readableAnswers)
            QTest::newRow(answer.file) << QString::fromLatin1(answer.kind) << realFile(QString::fromLatin1(answer.file))
                                       << 0 << answer.read << answer.skipped << QString();
        // The same bytes feed two rows, once as written and once without the comma, so the
        // trailing comma is the only difference between their results.
        const QByteArray socketExample = realFile(QString::fromLatin1(socketExampleFile));
        // Not valid JSON as written: a trailing comma after "unid".
        QTest::newRow(socketExampleFile) << QStringLiteral("emsc-socket") << socketExample << 1 << 0 << 0
                                         << QStringLiteral("无法读取 EMSC 的回答：回答不是 JSON（not JSON");
        QTest::newRow("the same, its trailing comma removed")
            << QStringLiteral("emsc-socket") << withoutTrailingComma(socketExample) << 0 << 1 << 0 << QString();
        // Not JSON as written (a quote that ends in "...]}"), and the catalogue reader refuses every answer
        // until it is written: 1 either way; this row's error changes with the reader.
        QTest::newRow(cencQuoteFile) << QStringLiteral("cenc-catalogue") << realFile(QString::fromLatin1(cencQuoteFile))
                                     << 1 << 0 << 0 << QStringLiteral("无法读取 CENC 的回答：");
    }
    // Reads each row's body with its kind and compares the exit status. It then checks either the
    // start of the error or the shape of every printed line.
    void readsEveryRealAnswer() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, body);
        QFETCH(int, exitStatus);
        QFETCH(int, read);
        QFETCH(int, skipped);
        QFETCH(QString, error);
        QVERIFY(!body.isEmpty());
        // placeForTest gives every line the same place_zh and afterEveryFile fixes the moment, so
        // the output depends on the body and kind alone.
        const FeedCheck check = checkFeed(kind, body, placeForTest, afterEveryFile);
        QCOMPARE(check.exitStatus, exitStatus);
        // On failure only a prefix of the error is checked, so the wording after it may change. No
        // lines may be printed alongside an error.
        if (exitStatus != 0) {
            QVERIFY2(check.error.startsWith(error), qPrintable(check.error));
            QVERIFY(check.lines.isEmpty());
            return;
        }
        QVERIFY2(check.error.isEmpty(), qPrintable(check.error));
        // There is one line per read event, one per skipped record, then the summary: the F10.7
        // row expects 41 + 83 + 1 = 125 lines.
        QCOMPARE(check.lines.size(), read + skipped + 1);
        // The summary line, for example {"read": 71, "skipped": 0} for the first USGS file.
        QCOMPARE(check.lines.last(), QStringLiteral("{\"read\": %1, \"skipped\": %2}").arg(read).arg(skipped));
        QStringList expectedKeys;
        // Kinds starting with swpc print series points, which carry only a time and a value; every
        // other kind prints the twelve event keys.
        if (kind.startsWith(u"swpc"))
            expectedKeys = {QStringLiteral("time"), QStringLiteral("value")};
        else
            for (const char* key : eventKeys)
                expectedKeys << QString::fromLatin1(key);
        if (kind == u"emsc-socket")
            expectedKeys << QStringLiteral("action");
        for (qsizetype i = 0; i < read; ++i)
            QCOMPARE(keysOf(check.lines[i]), expectedKeys);
        // Skipped lines follow all the event lines, and only their opening is checked.
        for (qsizetype i = read; i < read + skipped; ++i)
            QVERIFY2(check.lines[i].startsWith(u"{\"skipped\": "), qPrintable(check.lines[i]));
    }

    // The table above names every file of the folder.
    void everyRealAnswerIsInTheTable() {
        QStringList files;
        // Walks the folder and all its subfolders, listing plain files only.
        QDirIterator it(realFeeds, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(realFeeds).relativeFilePath(it.next());
        // SOURCES.md describes the answers and is not one of them, so it is left out of the
        // comparison.
        files.removeAll(QStringLiteral("SOURCES.md"));
        QStringList inTable{QString::fromLatin1(socketExampleFile), QString::fromLatin1(cencQuoteFile)};
        for (const ReadableAnswer& answer : readableAnswers)
            inTable << QString::fromLatin1(answer.file);
        // Sorting both lists makes the comparison ignore the iterator's order. A file missing from
        // the table fails the test, and so does a table entry with no file.
        files.sort();
        inTable.sort();
        QCOMPARE(files, inTable);
    }

    void aLineSaysWhatTheSourceSaidAndNullForTheRest_data() {
        QTest::addColumn<QuakeEvent>("event");
        QTest::addColumn<QString>("placeZh");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        // Every optional field is set, so every key carries a value. The depth of -1.2 is printed
        // as given, with its minus sign.
        QuakeEvent usgs;
        usgs.source = Source::Usgs;
        usgs.id = QStringLiteral("hv70116556");
        usgs.time = QDateTime(QDate(2018, 6, 11), QTime(20, 15, 2, 120), Qt::UTC);
        usgs.latitude = 19.4;
        usgs.longitude = -155.28;
        usgs.depthKm = -1.2;
        usgs.magnitude = 5.4;
        usgs.magnitudeType = QStringLiteral("ml");
        usgs.place = QStringLiteral("4km SW of Volcano, Hawaii");
        usgs.status = QuakeStatus::Reviewed;
        usgs.kind = QStringLiteral("volcanic eruption");
        // Printed as true, and the tsunami key is the last event key.
        usgs.tsunami = true;
        QTest::newRow("every field said")
            << usgs << QStringLiteral("美国") << QString()
            << QStringLiteral(
                   "{\"id\": \"hv70116556\", \"kind\": \"volcanic eruption\", \"status\": \"reviewed\", "
                   "\"time\": \"2018-06-11T20:15:02.120Z\", \"lat\": 19.4, \"lon\": -155.28, \"depth\": -1.2, "
                   "\"magnitude\": 5.4, \"magtype\": \"ml\", \"place\": \"4km SW of Volcano, Hawaii\", "
                   "\"place_zh\": \"美国\", \"tsunami\": true}");
        // Only the id, position, time and depth are set. Each key the event does not state must
        // print null rather than be left out, and status Unstated also prints null.
        QuakeEvent emsc;
        emsc.source = Source::Emsc;
        emsc.id = QStringLiteral("20250305_0000090");
        // A time without milliseconds is still printed with three digits, .000Z, as the expected
        // line shows.
        emsc.time = QDateTime(QDate(2025, 3, 5), QTime(9, 45, 7), Qt::UTC);
        emsc.latitude = 40.115;
        emsc.longitude = 28.5381;
        // A whole depth prints as 7, not 7.0.
        emsc.depthKm = 7;
        emsc.status = QuakeStatus::Unstated;
        // The empty place name prints place_zh as null, and the action is written after tsunami,
        // last of all.
        QTest::newRow("nothing said: no kind, status, magnitude, place or tsunami flag")
            << emsc << QString() << QStringLiteral("create")
            << QStringLiteral(
                   "{\"id\": \"20250305_0000090\", \"kind\": null, \"status\": null, "
                   "\"time\": \"2025-03-05T09:45:07.000Z\", \"lat\": 40.115, \"lon\": 28.5381, \"depth\": 7, "
                   "\"magnitude\": null, \"magtype\": null, \"place\": null, \"place_zh\": null, "
                   "\"tsunami\": null, \"action\": \"create\"}");
    }
    void aLineSaysWhatTheSourceSaidAndNullForTheRest() {
        QFETCH(QuakeEvent, event);
        QFETCH(QString, placeZh);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        // An empty action adds no action key, as the first row's expected line shows.
        const QString line = feedCheckEventLine(event, placeZh, action);
        QCOMPARE(line, expected);
        // Comparing the text alone would not prove the line is JSON; parsing it also checks the
        // quoting and the commas.
        QVERIFY(QJsonDocument::fromJson(line.toUtf8()).isObject());
    }

    // CENC's own place name, ours for the other agencies.
    void placeZhIsTheCataloguesName() {
        // A minimal CENC list given inline. Its location must reach place_zh unchanged, in place
        // of placeForTest's name.
        const QByteArray cenc = "[{\"id\":\"CD1\",\"time\":\"2024-01-01 08:30:12\",\"latitude\":\"30.12\","
                                "\"longitude\":\"102.50\",\"depth\":\"10\",\"magnitude\":\"4.3\","
                                "\"location\":\"四川甘孜州泸定县\"}]";
        QVERIFY(checkFeed(QStringLiteral("cenc"), cenc, placeForTest, afterEveryFile)
                    .lines.first()
                    .contains(QStringLiteral("\"place_zh\": \"四川甘孜州泸定县\"")));
        // A GEOFON answer brings no Chinese name, so its first line must carry placeForTest's
        // name.
        const QByteArray geofon = realFile(QStringLiteral("geofon/fdsn_query_text_2026-10-06.txt"));
        QVERIFY(checkFeed(QStringLiteral("geofon"), geofon, placeForTest, afterEveryFile)
                    .lines.first()
                    .contains(QStringLiteral("\"place_zh\": \"测试地名\"")));
    }

    // The program itself, without a display, in a folder it must leave as it was.
    void theProgramChecksWithoutADisplay_data() {
        // Standard output and standard error are checked by substring, except lastOutLine, which
        // must equal the last output line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("firstOutLine"); // a part of it
        QTest::addColumn<QString>("lastOutLine");
        QTest::addColumn<QString>("error"); // a part of standard error
        // Exit statuses are 0 when the feed is read, 1 when the file or its body cannot be read,
        // and 2 for a wrong command line.
        QTest::newRow("read") << QStringList{QStringLiteral("usgs"),
                                             realFeeds + QStringLiteral("/usgs/summary_4.5_week_2018-06-12.geojson")}
                              << 0 << QStringLiteral("\"place_zh\": \"")
                              << QStringLiteral("{\"read\": 71, \"skipped\": 0}") << QString();
        QTest::newRow("not read") << QStringList{QStringLiteral("emsc-socket"),
                                                 realFeeds + QStringLiteral(
                                                                 "/emsc/websocket_message_documentation_example.txt")}
                                  << 1 << QString() << QString() << QStringLiteral("无法读取 EMSC 的回答：");
        QTest::newRow("no such file") << QStringList{QStringLiteral("usgs"), QStringLiteral("no-such-file.geojson")}
                                      << 1 << QString() << QString()
                                      << QStringLiteral("无法读取文件 no-such-file.geojson");
        // An unknown kind is a usage error with status 2, not a read error, and the usage text is
        // printed.
        QTest::newRow("unknown kind") << QStringList{QStringLiteral("quakeml"), QStringLiteral("x.xml")} << 2
                                      << QString() << QString() << QStringLiteral("用法：velmora --check-feed");
        // A kind with no file is also a usage error.
        QTest::newRow("no file") << QStringList{QStringLiteral("usgs")} << 2 << QString() << QString()
                                 << QStringLiteral("用法：");
    }
    void theProgramChecksWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QString, firstOutLine);
        QFETCH(QString, lastOutLine);
        QFETCH(QString, error);
        // Both folders start empty and are deleted when the test ends. The checks at the end
        // require that the program wrote nothing into either of them.
        QTemporaryDir working, runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With the display variables removed, a passing run shows the program needs no display to
        // check a feed.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()); // where the lock would be
        QProcess program;
        program.setProcessEnvironment(environment);
        // Running in a fresh, empty folder means any file the program creates in its working
        // directory shows up in the check below.
        program.setWorkingDirectory(working.path());
        program.start(QStringLiteral(VELMORA_PROGRAM), QStringList{QStringLiteral("--check-feed")} + arguments);
        // Waits up to sixty seconds, so a program that hangs fails here instead of stalling the
        // suite.
        QVERIFY(program.waitForFinished(60'000));
        // Empty parts are dropped, so the final newline does not leave an empty last line.
        const QStringList out = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // A crash gives CrashExit and fails here, before the exit code is read.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == exitStatus, qPrintable(err));
        if (error.isEmpty())
            QVERIFY2(err.isEmpty(), qPrintable(err));
        else
            QVERIFY2(err.contains(error), qPrintable(err));
        // An empty lastOutLine means nothing at all may be printed on standard output.
        if (lastOutLine.isEmpty()) {
            QVERIFY(out.isEmpty());
        } else {
            // Only part of the first line is checked, for example that a place_zh with some name
            // was written.
            QVERIFY2(out.first().contains(firstOutLine), qPrintable(out.first()));
            QCOMPARE(out.last(), lastOutLine);
        }
        // Hidden entries are included, so a dotfile left behind fails the test too.
        QCOMPARE(QDir(working.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

// Starts a QCoreApplication rather than a GUI one, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestFeedCheck)
#include "test_feed_check.moc"
