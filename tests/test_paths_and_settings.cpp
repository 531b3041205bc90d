// Day keys, time stamps, working paths and host settings: pure logic, checked with tables of cases.
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "base/Paths.h"
#include "support/BaseSeams.h"
#include "support/NamedPipe.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace velmora;
using velmora::test::NamedPipe;
using velmora::test::resetBaseSeams;

namespace {
// Every file and link below a folder, relative to it, sorted.
QStringList folderEntries(const QString& folder) {
    QStringList entries;
    // QDir::System is in the filter because Qt lists a link whose target is missing only with it,
    // so a dangling link left behind still shows up; folders themselves are never listed, so an
    // empty folder leaves no entry.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    // mid(folder.size()) cuts the folder off the front, which gives a relative path only when the
    // folder ends in a separator, as the callers' folders do: "<tmp>/home/Sound/Own.wav" under
    // "<tmp>/home/" becomes "Sound/Own.wav".
    while (it.hasNext())
        entries << it.next().mid(folder.size());
    // Sorted so the comparison with a fixed list does not depend on the order the file system
    // returns entries in.
    entries.sort();
    return entries;
}
} // namespace

// Each private slot is one Qt Test case; the pure helpers for keys, stamps, paths, hosts and the
// clock are called directly, and the seams the cases set are undone in cleanup.
class TestPathsAndSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function and after every data row, so a base folder,
    // program folder or clock that one case overrides does not reach the next.
    void cleanup() {
        resetBaseSeams();
        // Several cases switch the default locale to show that the helpers ignore it; the C locale
        // is put back for whatever runs next.
        QLocale::setDefault(QLocale::c());
    }

    // Each row pairs a date with its eight-digit yyyyMMdd key; the rows with a one-digit day or
    // month catch any format that drops the leading zero.
    void archiveDayKeyInEveryLocale_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("key");
        QTest::newRow("20 March 2011") << QDate(2011, 3, 20) << QStringLiteral("20110320");
        // With a short date format without leading zeros these two shared one folder.
        QTest::newRow("12 January") << QDate(2011, 1, 12) << QStringLiteral("20110112");
        // 2 November must give 20111102; without zero padding it would come out as 2011112, the
        // same text that 12 January would give.
        QTest::newRow("2 November") << QDate(2011, 11, 2) << QStringLiteral("20111102");
        QTest::newRow("new year's eve") << QDate(2026, 12, 31) << QStringLiteral("20261231");
    }
    // The key is a folder name, so it has to come out the same under every default locale; the
    // loop checks locales that differ in date order, separators and digits.
    void archiveDayKeyInEveryLocale() {
        QFETCH(QDate, day);
        QFETCH(QString, key);
        for (const char* locale : {"C", "zh_CN", "en_US", "de_DE", "ar_EG"}) {
            // Only the default locale changes here; cleanup sets it back to C after each row.
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            QCOMPARE(archiveDayKey(day), key);
        }
    }

    // Fourteen digits, yyyyMMddHHmmss, zero padded and on the 24-hour clock: 7:08:09 on 5 March
    // 2011 becomes 20110305070809. The zh_CN default locale would show if the stamp went through
    // locale formatting.
    void timeStampHasFourteenDigits() {
        QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
        QCOMPARE(timeStamp14(QDateTime(QDate(2011, 3, 5), QTime(7, 8, 9))), QStringLiteral("20110305070809"));
        QCOMPARE(timeStamp14(QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59))), QStringLiteral("20261216235959"));
    }

    void workingPaths() {
        // The base folder is given without a trailing slash and baseDir returns it with one; every
        // path below is built from it, so folders end in "/" and files end in their name.
        setBaseDir(QStringLiteral("/home/u/.local/share/Velmora"));
        QCOMPARE(baseDir(), QStringLiteral("/home/u/.local/share/Velmora/"));
        QCOMPARE(tempDir(), QStringLiteral("/home/u/.local/share/Velmora/temp/"));
        // An archive folder is the station number, then the day key, under temp: station 3 on 20
        // March 2011 gives temp/3/20110320/.
        QCOMPARE(stationArchiveDir(3, QDate(2011, 3, 20)),
                 QStringLiteral("/home/u/.local/share/Velmora/temp/3/20110320/"));
        // HeiZiChart is a file in the temp folder, while Screenshot sits directly in the base
        // folder.
        QCOMPARE(inTempDir(FileNames::HeiZiChart), QStringLiteral("/home/u/.local/share/Velmora/temp/HeiZi.png"));
        QCOMPARE(inBaseDir(FileNames::Screenshot), QStringLiteral("/home/u/.local/share/Velmora/Screenshots1.jpg"));
    }

    // Read-only data is found from the program's own location: <prefix>/share/velmora for a program in
    // <prefix>/bin, else beside the program.
    void theDataFolderIsFoundFromTheProgramsLocation() {
        // Everything is created under a temporary folder, which is deleted when the case ends.
        QTemporaryDir root;
        const QString prefix = root.filePath(QStringLiteral("usr/"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("bin")));
        // The program folder is set to <prefix>/bin, and <prefix>/share/velmora does not exist
        // yet.
        setProgramFolderForTests(prefix + QStringLiteral("bin"));
        QCOMPARE(dataFolder(), prefix + QStringLiteral("bin/")); // nothing installed: beside the program
        // dataFolder is worked out again on each call: creating <prefix>/share/velmora is enough
        // to move it there on the next call.
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("share/velmora")));
        QCOMPARE(dataFolder(), prefix + QStringLiteral("share/velmora/"));
        // Shipped files are read from the data folder, but the China map page is written into the
        // base folder, so the two resolve under different roots.
        setBaseDir(root.filePath(QStringLiteral("home")));
        QCOMPARE(inDataDir(FileNames::AlarmTone), prefix + QStringLiteral("share/velmora/Sound/BaoJing.WAV"));
        QCOMPARE(inDataDir(FileNames::ChinaMapTemplate),
                 prefix + QStringLiteral("share/velmora/Plugins/ChinaEarthquakeMap/MB.htm"));
        QCOMPARE(inBaseDir(FileNames::ChinaMapPage),
                 root.filePath(QStringLiteral("home/")) +
                     QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm"));

        // The temporary folder has no share/velmora beside "build", so the data is looked for
        // beside the program.
        setProgramFolderForTests(root.filePath(QStringLiteral("build"))); // a build tree: its data beside it
        QCOMPARE(dataFolder(), root.filePath(QStringLiteral("build/")));
    }

    // Former versions linked the installed data into the user's folder; those links go, the user's own
    // files and the China map page stay.
    void linksOfFormerVersionsAreRemoved() {
        QTemporaryDir root;
        const QString working = root.filePath(QStringLiteral("home/"));
        // The helper creates the parent folders, then the file. A failing QVERIFY inside the
        // lambda only returns from the lambda, though the failure is still recorded.
        auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // These three regular files must survive: the generated map page, a sound the user added,
        // and a temp file.
        write(working + QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm"), "written");
        write(working + QStringLiteral("Sound/Own.wav"), "the user's own");
        write(working + QStringLiteral("temp/temp.gif"), "map");
        // These three links sit at the paths of shipped data files and point into "opt", which is
        // never created, so each of them dangles.
        for (const char* name :
             {"Plugins/ChinaEarthquakeMap/MB.htm", "Plugins/weather/w/Index.htm", "Sound/BaoJing.WAV"}) {
            QDir().mkpath(QFileInfo(working + QString::fromLatin1(name)).absolutePath());
            QVERIFY(QFile::link(root.filePath(QStringLiteral("opt/")) + QString::fromLatin1(name),
                                working + QString::fromLatin1(name))); // to an installation since removed
        }

        // The call is given the working folder with its trailing slash, the same form
        // workingFolder returns.
        removeFormerDataLinks(working);

        // Only the regular files are left. All three links are gone, dangling or not, and the
        // ChinaEarthquakeMap folder stays because the page is still in it.
        QCOMPARE(folderEntries(working),
                 (QStringList{QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm"),
                              QStringLiteral("Sound/Own.wav"), QStringLiteral("temp/temp.gif")}));
        // Plugins/weather/w held nothing but a link, so both w and its parent weather must be
        // removed, one after the other up the tree.
        QVERIFY(!QFileInfo::exists(working + QStringLiteral("Plugins/weather"))); // left empty, so gone
    }

    void theWorkingFolderIsTheUsersDataFolderWhenTheProgramsIsNotWritable() {
        QTemporaryDir root;
        const bool dataHomeSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // With the application name Velmora, the user's data folder becomes <tmp>/share/Velmora/,
        // the value held in "user" below.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("share"))));
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        setProgramFolderForTests(root.filePath(QStringLiteral("opt")));
        const QString program = root.filePath(QStringLiteral("opt/"));
        const QString user = root.filePath(QStringLiteral("share/Velmora/"));

        // The program folder is writable and no installed data exists, so the program works beside
        // itself and reads hosts.ini only there.
        setProgramFolderWritableForTests(true);
        QCOMPARE(workingFolder(), program);
        QCOMPARE(hostSettingsFolders(), QStringList{program});
        // If the program folder is not writable, work moves to the user's folder, and hosts.ini is
        // read from both folders, the program's first.
        setProgramFolderWritableForTests(false);
        QCOMPARE(workingFolder(), user);
        QCOMPARE(hostSettingsFolders(), (QStringList{program, user})); // the user's hosts.ini last, so it wins
        // prepareWorkingFolder returns the same folder as workingFolder and also creates it, as
        // the isDir check that follows shows.
        QCOMPARE(prepareWorkingFolder(), user);
        QVERIFY(QFileInfo(user).isDir());

        // Installed (its data in <prefix>/share/velmora), it writes into the user's folder even where it
        // could write beside itself, as root can in /usr/bin.
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("share/velmora"))));
        setProgramFolderForTests(root.filePath(QStringLiteral("bin")));
        setProgramFolderWritableForTests(true);
        QCOMPARE(workingFolder(), user);
        // Even when installed, the program folder stays first in the settings folders, so a
        // hosts.ini beside the program is still read before the user's.
        QCOMPARE(hostSettingsFolders(), (QStringList{root.filePath(QStringLiteral("bin/")), user}));

        // A failed comparison above returns before this line, so the environment is only restored
        // when the case passes.
        dataHomeSet ? qputenv("XDG_DATA_HOME", dataHome) : qunsetenv("XDG_DATA_HOME");
    }

    // Valid hosts are a name or an IPv4 address with an optional port from 1 to 65535. The rows
    // below refuse paths, schemes, queries, user info, spaces, empty labels, bad ports and
    // non-ASCII names.
    void hostValidation_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name") << QStringLiteral("ds.iris.edu") << true;
        QTest::newRow("name and port") << QStringLiteral("127.0.0.1:8080") << true;
        QTest::newRow("single label") << QStringLiteral("localhost") << true;
        QTest::newRow("hyphen") << QStringLiteral("www.emsc-csem.org") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("path") << QStringLiteral("evil.example/x") << false;
        QTest::newRow("scheme") << QStringLiteral("http://a.b") << false;
        QTest::newRow("query") << QStringLiteral("a.b?x=1") << false;
        QTest::newRow("user info") << QStringLiteral("user@a.b") << false;
        QTest::newRow("space") << QStringLiteral("a b") << false;
        QTest::newRow("empty label") << QStringLiteral("a..b") << false;
        // The port must lie in 1..65535: 0 and 65536 both fail, and so do a lone colon and a
        // second port.
        QTest::newRow("port zero") << QStringLiteral("a.b:0") << false;
        QTest::newRow("port too big") << QStringLiteral("a.b:65536") << false;
        QTest::newRow("empty port") << QStringLiteral("a.b:") << false;
        QTest::newRow("two ports") << QStringLiteral("a.b:1:2") << false;
        // A non-ASCII name is refused outright rather than converted.
        QTest::newRow("non-ascii") << QStringLiteral("地震.cn") << false;
        // IPv6 literals: in brackets, with an optional port, nothing else.
        QTest::newRow("IPv6 loopback") << QStringLiteral("[::1]") << true;
        QTest::newRow("IPv6 with port") << QStringLiteral("[::1]:8080") << true;
        QTest::newRow("IPv6 documentation") << QStringLiteral("[2001:db8::1]") << true;
        QTest::newRow("IPv6 upper case, port") << QStringLiteral("[2001:DB8:0:0:0:0:0:1]:443") << true;
        QTest::newRow("IPv6 mapped IPv4") << QStringLiteral("[::ffff:192.0.2.1]") << true;
        QTest::newRow("IPv6 without brackets") << QStringLiteral("::1") << false;
        QTest::newRow("IPv6 without brackets, port") << QStringLiteral("2001:db8::1:80") << false;
        QTest::newRow("IPv6 open bracket") << QStringLiteral("[::1") << false;
        QTest::newRow("IPv6 close bracket") << QStringLiteral("::1]") << false;
        QTest::newRow("IPv6 empty brackets") << QStringLiteral("[]") << false;
        QTest::newRow("IPv6 double brackets") << QStringLiteral("[[::1]]") << false;
        QTest::newRow("IPv6 empty port") << QStringLiteral("[::1]:") << false;
        QTest::newRow("IPv6 port zero") << QStringLiteral("[::1]:0") << false;
        QTest::newRow("IPv6 port too big") << QStringLiteral("[::1]:65536") << false;
        QTest::newRow("IPv6 two ports") << QStringLiteral("[::1]:80:90") << false;
        QTest::newRow("IPv6 path") << QStringLiteral("[::1]/x") << false;
        // A zone identifier is refused in raw form and in percent-encoded form alike.
        QTest::newRow("IPv6 zone") << QStringLiteral("[fe80::1%eth0]") << false;
        QTest::newRow("IPv6 zone, encoded") << QStringLiteral("[fe80::1%25eth0]") << false;
        // Nine groups is one more than an IPv6 address holds, and two "::" gaps make the address
        // ambiguous.
        QTest::newRow("IPv6 too many groups") << QStringLiteral("[1:2:3:4:5:6:7:8:9]") << false;
        QTest::newRow("IPv6 two gaps") << QStringLiteral("[1::2::3]") << false;
        QTest::newRow("IPv6 not hex") << QStringLiteral("[g::1]") << false;
        // Brackets may hold only an IPv6 literal: an IPv4 address or a name inside them is
        // refused.
        QTest::newRow("IPv4 in brackets") << QStringLiteral("[127.0.0.1]") << false;
        QTest::newRow("name in brackets") << QStringLiteral("[localhost]") << false;
        QTest::newRow("name before brackets") << QStringLiteral("a.b[::1]") << false;
        QTest::newRow("user info before brackets") << QStringLiteral("u@[::1]") << false;
    }
    void hostValidation() {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        // isValidHost is static, so no settings object or loaded file is involved.
        QCOMPARE(HostSettings::isValidHost(value), valid);
    }

    void everyKeyHasAValidDefault() {
        const QStringList keys = HostSettings::keys();
        // Exactly 11 host keys exist; the loop below indexes this list by service number, so it
        // also bounds the highest Service value.
        QCOMPARE(keys.size(), 11);
        for (const QString& key : keys)
            QVERIFY2(HostSettings::isValidHost(HostSettings::value(key)), qPrintable(key));
        // Each service reads its own key, and its address is the scheme, that host and the path.
        for (int i = 0; i <= static_cast<int>(Service::Zandrel); ++i) {
            const auto service = static_cast<Service>(i);
            QCOMPARE(hostKey(service), keys[i]);
            QCOMPARE(serviceHost(service), HostSettings::value(keys[i]));
        }
        QCOMPARE(serviceUrl(Service::Ceic, u"/index.jsp"), QStringLiteral("http://www.ceic.ac.cn/index.jsp"));
        // set takes the Service and stores the value under that service's key, so reading
        // "EmscHost" back returns it.
        HostSettings::set(Service::Emsc, QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(HostSettings::value(QStringLiteral("EmscHost")), QStringLiteral("127.0.0.1:8080"));
        // Without a path, the address is just the scheme and the host with its port.
        QCOMPARE(serviceUrl(Service::Emsc), QStringLiteral("http://127.0.0.1:8080"));
    }

    void iniOverridesAndWarnings() {
        // The current USGS host is recorded first, because the invalid override below must leave
        // it exactly as it was.
        const QString before = serviceHost(Service::Usgs);
        // The input mixes CRLF and LF endings, a comment, spaces around "=", an invalid value, an
        // unknown key, an empty line and a line with no "=".
        const QStringList warnings = HostSettings::applyIni(QStringLiteral("# local simulator\r\n"
                                                                           "IrisHost = 127.0.0.1:8080\r\n"
                                                                           "UsgsHost=evil.example/path\n"
                                                                           "NoSuchHost=a.b\n"
                                                                           "\n"
                                                                           "just words\n"));
        QCOMPARE(serviceHost(Service::Iris), QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(serviceHost(Service::Usgs), before);
        // Three warnings come back. The first two follow the order of the lines: the refused
        // UsgsHost value, then the unknown NoSuchHost key.
        QCOMPARE(warnings.size(), 3);
        QVERIFY(warnings[0].contains(QStringLiteral("UsgsHost")));
        QVERIFY(warnings[1].contains(QStringLiteral("NoSuchHost")));
        // Each warning must stay on one line even though the input had CR and LF endings.
        for (const QString& warning : warnings)
            QVERIFY(!warning.contains(u'\n'));
    }

    // An origin is a lowercase http or https scheme, a host as isValidHost accepts it, and an
    // optional port, with nothing after it, not even "/".
    void feedOriginValidation_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https host") << QStringLiteral("https://earthquake.usgs.gov") << true;
        QTest::newRow("http with port") << QStringLiteral("http://127.0.0.1:8080") << true;
        QTest::newRow("http IPv6") << QStringLiteral("http://[::1]:8080") << true;
        QTest::newRow("no scheme") << QStringLiteral("earthquake.usgs.gov") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://earthquake.usgs.gov") << false;
        // wss is refused here; the socket scheme is not configured but derived from the http(s)
        // origin, as feedSocketUrl shows.
        QTest::newRow("websocket scheme") << QStringLiteral("wss://www.seismicportal.eu") << false;
        QTest::newRow("trailing slash") << QStringLiteral("https://earthquake.usgs.gov/") << false;
        QTest::newRow("path") << QStringLiteral("https://earthquake.usgs.gov/feed") << false;
        QTest::newRow("query") << QStringLiteral("http://a.b?x=1") << false;
        QTest::newRow("user info") << QStringLiteral("http://u@a.b") << false;
        QTest::newRow("upper-case scheme") << QStringLiteral("HTTPS://a.b") << false;
        QTest::newRow("port zero") << QStringLiteral("http://a.b:0") << false;
    }
    void feedOriginValidation() {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QCOMPARE(HostSettings::isValidOrigin(value), valid);
    }

    void feedOriginsHaveDefaultsIniOverridesAndSocketSchemes() {
        // Earlier cases change hosts through set and applyIni, so the defaults are restored before
        // the defaults are checked.
        HostSettings::resetToDefaults();
        const QStringList keys = HostSettings::feedKeys();
        // The feed keys come back in this fixed order, the legacy CENC key among them.
        QCOMPARE(keys, (QStringList{QStringLiteral("UsgsFeed"), QStringLiteral("EmscFeed"), QStringLiteral("CencFeed"),
                                    QStringLiteral("CencLegacyFeed"), QStringLiteral("GeofonFeed"), QStringLiteral("SpaceWeatherFeed")}));
        for (const QString& key : keys)
            QVERIFY2(HostSettings::isValidOrigin(HostSettings::value(key)), qPrintable(key));
        // feedUrl is the origin with the path appended directly, so the origin must not end in
        // "/".
        QCOMPARE(feedUrl(Feed::Usgs, u"/earthquakes/feed/v1.0/summary/2.5_day.geojson"),
                 QStringLiteral("https://earthquake.usgs.gov/earthquakes/feed/v1.0/summary/2.5_day.geojson"));
        QCOMPARE(feedSocketUrl(Feed::Emsc, u"/standing_order/websocket"),
                 QStringLiteral("wss://www.seismicportal.eu/standing_order/websocket"));
        // CENC's 2026 site, and its old one for data.json; no other feed has an old site.
        QCOMPARE(feedOrigin(Feed::Cenc), QStringLiteral("https://www.cenc.ac.cn"));
        QCOMPARE(legacyFeedUrl(Feed::Cenc, u"/data/data.json"), QStringLiteral("https://www.ceic.ac.cn/data/data.json"));
        // Only CENC has an old site. For any other feed the legacy key is empty and the legacy URL
        // is an empty string, not an address.
        QCOMPARE(legacyFeedKey(Feed::Usgs), QString());
        QCOMPARE(legacyFeedUrl(Feed::Usgs, u"/x"), QString());

        // Line by line: the EmscFeed value is valid; CencFeed has no scheme; CencLegacyFeed is
        // valid and is then followed by an ftp value; GeofonFeed has a path; UsgsHost is given an
        // origin instead of a bare host.
        const QStringList warnings = HostSettings::applyIni(QStringLiteral("EmscFeed=http://127.0.0.1:9000\n"
                                                                           "CencFeed=www.ceic.ac.cn\n"
                                                                           "CencLegacyFeed=http://127.0.0.1:9001\n"
                                                                           "CencLegacyFeed=ftp://127.0.0.1\n"
                                                                           "GeofonFeed=https://geofon.gfz.de/x\n"
                                                                           "UsgsHost=http://127.0.0.1\n"));
        QCOMPARE(feedOrigin(Feed::Emsc), QStringLiteral("http://127.0.0.1:9000"));
        QCOMPARE(feedSocketUrl(Feed::Emsc, u"/standing_order/websocket"),
                 QStringLiteral("ws://127.0.0.1:9000/standing_order/websocket"));
        // The refused CencFeed line leaves the default origin in place.
        QCOMPARE(feedOrigin(Feed::Cenc), QStringLiteral("https://www.cenc.ac.cn"));
        // The first CencLegacyFeed value holds, because the later ftp line is refused and so does
        // not replace it.
        QCOMPARE(legacyFeedOrigin(Feed::Cenc), QStringLiteral("http://127.0.0.1:9001"));
        QCOMPARE(feedOrigin(Feed::Geofon), QStringLiteral("https://geofon.gfz.de"));
        QCOMPARE(serviceHost(Service::Usgs), QStringLiteral("earthquake.usgs.gov")); // an old key takes no origin
        // Four warnings come back, one per refused line in input order; a refused origin's warning
        // reads "<key> is not an http(s)://host[:port] origin".
        QCOMPARE(warnings.size(), 4);
        QVERIFY(warnings[0].contains(QStringLiteral("CencFeed")));
        QVERIFY(warnings[1].contains(QStringLiteral("CencLegacyFeed is not an http(s)://host[:port] origin")));
        QVERIFY(warnings[2].contains(QStringLiteral("GeofonFeed")));
        QVERIFY(warnings[3].contains(QStringLiteral("UsgsHost")));
        for (const QString& warning : warnings)
            QVERIFY(!warning.contains(u'\n'));
        // The defaults are restored so that no later case sees the origins set here.
        HostSettings::resetToDefaults();
    }

    // Each tab's source: IRIS on its picture, the others on today's sources; hosts.ini takes map or feed.
    void tabSourcesHaveDefaultsAndTakeOnlyMapOrFeed() {
        HostSettings::resetToDefaults();
        // The source keys come back in this order, one per tab that can take a source.
        QCOMPARE(HostSettings::sourceKeys(),
                 (QStringList{QStringLiteral("IrisSource"), QStringLiteral("UsgsSource"), QStringLiteral("EmscSource"),
                              QStringLiteral("CeicSource"), QStringLiteral("SpaceWeatherSource")}));
        // By default IRIS shows its map and every other tab shows its feed.
        QCOMPARE(contentSource(SourcedTab::Iris), ContentSource::Map);
        for (const auto tab : {SourcedTab::Usgs, SourcedTab::Emsc, SourcedTab::Ceic, SourcedTab::SpaceWeather})
            QCOMPARE(contentSource(tab), ContentSource::Feed);

        // Only the lowercase words "map" and "feed" are taken: "Feed" is refused, an empty value
        // is refused, and a refused line keeps that tab's default.
        const QStringList warnings = HostSettings::applyIni(
            QStringLiteral("IrisSource=feed\nUsgsSource=map\nEmscSource=Feed\nCeicSource=\nSpaceWeatherSource=map\n"));
        QCOMPARE(contentSource(SourcedTab::Iris), ContentSource::Feed);
        QCOMPARE(contentSource(SourcedTab::Usgs), ContentSource::Map);
        QCOMPARE(contentSource(SourcedTab::Emsc), ContentSource::Feed); // refused, the default stays
        QCOMPARE(contentSource(SourcedTab::Ceic), ContentSource::Feed);
        QCOMPARE(contentSource(SourcedTab::SpaceWeather), ContentSource::Map);
        // The two warnings name the refused keys in input order: EmscSource, then CeicSource.
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[0].contains(QStringLiteral("EmscSource")));
        QVERIFY(warnings[1].contains(QStringLiteral("CeicSource")));
        // The defaults are restored so later cases see IRIS on its map.
        HostSettings::resetToDefaults();
    }

    void aHostsIniThatIsNoFileIsNeverOpened() {
        QTemporaryDir folder;
        // Here hosts.ini is a named pipe, not a regular file. loadFrom has to leave it unopened,
        // which wasRead then confirms.
        const NamedPipe pipe(folder.filePath(QStringLiteral("hosts.ini")), "IrisHost=fed.example\n");
        // loadFrom takes the folder with a trailing slash, the same form the path functions
        // return.
        HostSettings::loadFrom(folder.path() + u'/'); // returns at once, the defaults stay
        // ds.iris.edu is the default IRIS host, so it shows that nothing from the pipe was
        // applied.
        QCOMPARE(serviceHost(Service::Iris), QStringLiteral("ds.iris.edu"));
        QVERIFY(!pipe.wasRead());

        QTemporaryDir other; // a regular file is read as before, an IPv6 literal with it
        QFile ini(other.filePath(QStringLiteral("hosts.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // A bracketed IPv6 literal with a port is a valid IrisHost value, so a regular file with
        // it is applied.
        ini.write("IrisHost=[::1]:8080\n");
        ini.close();
        HostSettings::loadFrom(other.path() + u'/');
        QCOMPARE(serviceHost(Service::Iris), QStringLiteral("[::1]:8080"));
    }

    void clockScalesWaitsAndCanBeSet() {
        const QDateTime fixed(QDate(2011, 3, 20), QTime(23, 59, 58));
        // now() is replaced by the given function, and today() follows it: 23:59:58 on 20 March
        // 2011 gives that date.
        Clock::setNowForTests([fixed] { return fixed; });
        QCOMPARE(Clock::now(), fixed);
        QCOMPARE(Clock::today(), QDate(2011, 3, 20));
        // The scale starts at 1, so 3000 ms stays 3000. At a scale of 0.01 it becomes 30, and 0
        // stays 0.
        QCOMPARE(Clock::scaledMs(3000), 3000);
        Clock::setTimeScaleForTests(0.01);
        QCOMPARE(Clock::scaledMs(3000), 30);
        QCOMPARE(Clock::scaledMs(0), 0);
        // After the reset, now() is the system time again; the five-second bound leaves room for a
        // slow machine.
        Clock::resetForTests();
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    void clockTextIsTheChineseNumericForm() {
        // The clock text is yyyy/MM/dd HH:mm:ss, zero padded on the 24-hour clock: 9:05:07 becomes
        // 09:05:07.
        QCOMPARE(Clock::clockText(QDateTime(QDate(2011, 3, 20), QTime(9, 5, 7))), QStringLiteral("2011/03/20 09:05:07"));
        QCOMPARE(Clock::clockText(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59))), QStringLiteral("2026/12/28 23:59:59"));
    }
};

QTEST_GUILESS_MAIN(TestPathsAndSettings)
#include "test_paths_and_settings.moc"
