// The installed program: `cmake --install` into a temporary root (DESTDIR), or, when VELMORA_DEB names a
// package, that package installed there with dpkg (scripts/package.sh does so). The tree is made read-only
// and the program started from it against the test server with a home folder of the test's own. Everything it
// writes lands in that home's data folder, which holds no link; the installed tree stays as installed, and
// removing it leaves nothing but the home.
//
// Root may write into any folder whatever its mode, so as root the program runs as the user "nobody" (with
// setpriv); as any other user the read-only mode alone makes the folder unwritable. dpkg wants to be root:
// as any other user it runs under fakeroot.
#include "LocalHttpServer.h"
#include "PictureMakers.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>

using namespace velmora::standin;
using namespace velmora::test;

namespace {

bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {}) {
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString entryValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(u'\n')) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every symbolic link below a folder, the broken ones too.
QStringList linksBelow(const QString& folder) {
    QStringList links;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.nextFileInfo().isSymLink())
            links << it.filePath();
    }
    return links;
}

// Every file and link below a folder (no folders), except below the folders named.
QStringList filesBelow(const QString& folder, const QStringList& except = {}) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::none_of(except.cbegin(), except.cend(), [&](const QString& e) { return path.startsWith(e); }))
            files << path;
    }
    return files;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    LocalHttpServer server;
    // The package to install; without one, cmake --install.
    const QString package = qEnvironmentVariable("VELMORA_DEB");
    QString destdir;   // the installed root
    QString installed; // the program's folder in it
    QString plugins;   // its plug-in libraries' folder
    QString data;      // its read-only data
    QString home;
    QString dataFolder; // the user's data folder below home
    QStringList runAs;  // what starts a program as the user, before its path
    QStringList installedBefore;
    QStringList installedFiles; // what was installed, before the test added its own
    const QByteArray map = sampleGif(120, 60, 7);
    const QByteArray chart = samplePng(31, 20);

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/.run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PATH"), destdir + QStringLiteral("/usr/bin:") + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // the test user's bus is not the program's
        return env;
    }

    void start(QProcess& process, const QString& program) const {
        process.setProcessEnvironment(environment());
        process.start(runAs.isEmpty() ? program : runAs.first(), runAs.mid(1) + QStringList{program});
    }

    // dpkg with its database in the installed root, as root or under fakeroot.
    bool dpkg(const QStringList& arguments) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), env.value(QStringLiteral("PATH")) + QStringLiteral(":/usr/sbin:/sbin"));
        const QStringList common{QStringLiteral("--root=") + destdir,
                                 QStringLiteral("--log=") + root.filePath(QStringLiteral("dpkg.log")),
                                 QStringLiteral("--force-depends"), QStringLiteral("--force-unsafe-io")};
        if (geteuid() == 0)
            return run(QStringLiteral("dpkg"), common + arguments, env);
        return run(QStringLiteral("fakeroot"), QStringList{QStringLiteral("dpkg")} + common + arguments, env);
    }

    // Makes the home's folders, with a hosts.ini in the data folder, and hands them to the user.
    void makeHome(const QString& hosts) {
        for (const char* folder : {"Desktop", ".local/share/Velmora", ".config", ".cache", ".run"})
            QVERIFY(QDir(home).mkpath(QString::fromLatin1(folder)));
        QFile file(dataFolder + QStringLiteral("/hosts.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hosts.toUtf8() + loopbackFeedsIni());
        file.close();
        QFile::setPermissions(home + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (geteuid() == 0)
            QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:"), home}));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root.isValid());
        destdir = root.filePath(QStringLiteral("dest"));
        installed = destdir + QStringLiteral("/usr/bin/");
        plugins = QDir::cleanPath(installed + QStringLiteral(VELMORA_PLUGINS_FROM_PROGRAM)) + u'/';
        data = QDir::cleanPath(installed + QStringLiteral(VELMORA_DATA_FROM_PROGRAM)) + u'/';
        home = root.filePath(QStringLiteral("home"));
        dataFolder = home + QStringLiteral("/.local/share/Velmora");
        if (geteuid() == 0) {
            if (!getpwnam("nobody") || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                QSKIP("run as root without the user nobody or setpriv: the read-only tree cannot be shown");
            runAs = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                     QStringLiteral("--clear-groups"), QStringLiteral("--")};
        } else if (!package.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("fakeroot")).isEmpty()) {
            QSKIP("a package to install as a user without fakeroot");
        }
        QFile::setPermissions(root.path(), QFile::permissions(root.path()) | QFile::ReadOther | QFile::ExeOther);

        if (package.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DESTDIR"), destdir);
            QVERIFY(run(QStringLiteral(VELMORA_CMAKE),
                        {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR), QStringLiteral("--prefix"),
                         QStringLiteral("/usr")},
                        env));
        } else {
            const QString database = destdir + QStringLiteral("/var/lib/dpkg/");
            for (const char* folder : {"info", "updates", "triggers"})
                QVERIFY(QDir().mkpath(database + QString::fromLatin1(folder)));
            for (const char* file : {"status", "available"}) {
                QFile empty(database + QString::fromLatin1(file));
                QVERIFY(empty.open(QIODevice::WriteOnly));
            }
            QVERIFY(dpkg({QStringLiteral("--install"), package}));
        }
        installedFiles = filesBelow(destdir, {destdir + QStringLiteral("/var/")});
        // The stand-in for clicks: the whole program with a few steps after start-up, beside the installed one.
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_DRIVER), installed + QStringLiteral("velmora_driver")));
        // A hosts.ini of the installation that the user's own overrides.
        QFile hosts(installed + QStringLiteral("hosts.ini"));
        QVERIFY(hosts.open(QIODevice::WriteOnly));
        hosts.write("IrisHost=127.0.0.1:9\nSpaceWeatherHost=127.0.0.1:9\n");
        hosts.close();
        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), destdir}));
        installedBefore = folderSnapshot(destdir);

        Response ok;
        server.setRoute(QStringLiteral("/seismon/"), ok);
        server.setRoute(QStringLiteral("/ssn.jsp"), ok);
        Response mapResponse;
        mapResponse.body = map;
        server.setRoute(QStringLiteral("/seismon/views/eveday/imgs/topMap.eveday.gif"), mapResponse);
        Response chartResponse;
        chartResponse.body = chart;
        server.setRoute(QStringLiteral("/pics/ssn.png"), chartResponse);
        makeHome(QStringLiteral("IrisHost=%1\nSpaceWeatherHost=%1\n").arg(server.hostPort()));
    }

    void cleanupTestCase() { run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root.path()}); }

    void theTreeHasTheProgramItsDataTheCommandAndTheMenuEntry() {
        QVERIFY(QFileInfo(installed + QStringLiteral("velmora")).isExecutable());
        for (const char* library : {"libvelmora_webengine.so", "libvelmora_sound.so", "libvelmora_http.so",
                                    "libvelmora_speech.so", "libvelmora_catalogue.so", "libvelmora_network.so"})
            QVERIFY2(QFile::exists(plugins + QString::fromLatin1(library)), library);
        for (const char* file : {"Plugins/ChinaEarthquakeMap/MB.htm", "Plugins/weather/中国天气查询/Index.htm",
                                 "Plugins/weather/中国卫星云图/Index.htm", "Sound/BaoJing.WAV", "Sound/YuYin_Info.wav"})
            QVERIFY2(QFile::exists(data + QString::fromUtf8(file)), file);
        for (const char* file :
             {"share/man/man1/velmora.1.gz", "share/doc/velmora/copyright", "share/doc/velmora/changelog.gz",
              "share/metainfo/example.velmora.Velmora.metainfo.xml"})
            QVERIFY2(QFile::exists(destdir + QStringLiteral("/usr/") + QString::fromLatin1(file)), file);
        // The installed tree is made of files and folders only: nothing points elsewhere.
        QCOMPARE(linksBelow(destdir), QStringList());

        const QString entryPath = destdir + QStringLiteral("/usr/share/applications/velmora.desktop");
        const QString entry = QString::fromUtf8(readAll(entryPath));
        QCOMPARE(entryValue(entry, QStringLiteral("Exec")), QStringLiteral("velmora"));
        QCOMPARE(entryValue(entry, QStringLiteral("Icon")), QStringLiteral("velmora"));
        QCOMPARE(entryValue(entry, QStringLiteral("StartupWMClass")), QStringLiteral("Velmora")); // the app's name
        QVERIFY(!entryValue(entry, QStringLiteral("Name[zh_CN]")).isEmpty());
        QVERIFY(!entryValue(entry, QStringLiteral("Comment[zh_CN]")).isEmpty());
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QVERIFY(run(QStringLiteral("desktop-file-validate"), {entryPath}));

        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage icon(destdir + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/velmora.png").arg(size));
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }

    void theProgramKeepsItsFilesInTheUsersDataFolder() {
        QProcess first;
        start(first, destdir + QStringLiteral("/usr/bin/velmora")); // as the menu entry starts it
        QVERIFY(first.waitForStarted());
        const QString launcher = home + QStringLiteral("/Desktop/Velmora.desktop");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(launcher), 20'000); // one of the last start-up steps
        QVERIFY(QDir(dataFolder + QStringLiteral("/temp")).exists());
        // The desktop launcher starts the installed command.
        QCOMPARE(entryValue(QString::fromUtf8(readAll(launcher)), QStringLiteral("Exec")),
                 u'"' + destdir + QStringLiteral("/usr/bin/velmora\""));
        // What the program only reads stays where it was installed: the data folder holds no link to it.
        QVERIFY(!QFileInfo::exists(dataFolder + QStringLiteral("/Sound")));
        QVERIFY(!QFileInfo::exists(dataFolder + QStringLiteral("/Plugins")));
        QCOMPARE(linksBelow(home), QStringList());

        // A second start from the menu ends at once and silently.
        QProcess second;
        start(second, destdir + QStringLiteral("/usr/bin/velmora"));
        QVERIFY(second.waitForFinished(10'000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QVERIFY(second.readAllStandardError().isEmpty());
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    void aStationRefreshAndAChartRefreshWriteIntoTheUsersDataFolder() {
        QProcess driver;
        start(driver, installed + QStringLiteral("velmora_driver"));
        QVERIFY(driver.waitForFinished(120'000));
        const QByteArray errors = driver.readAllStandardError();
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, errors.constData());
        QVERIFY2(errors.isEmpty() || !errors.contains("driver:"), errors.constData());
        QCOMPARE(driver.readAllStandardOutput().trimmed(), "baseDir=" + dataFolder.toUtf8() + '/');

        // The user's hosts.ini won over the installation's: the test server was asked.
        QCOMPARE(server.requestCount(QStringLiteral("/seismon/views/eveday/imgs/topMap.eveday.gif")), 1);
        QCOMPARE(readAll(dataFolder + QStringLiteral("/temp/temp.gif")), map);
        QStringList archived;
        QDirIterator days(dataFolder + QStringLiteral("/temp/1"), {QStringLiteral("*.gif")}, QDir::Files,
                          QDirIterator::Subdirectories);
        while (days.hasNext())
            archived << days.next();
        QCOMPARE(archived.size(), 1);
        QVERIFY(archived[0].endsWith(QStringLiteral("/1.gif")));
        QCOMPARE(readAll(archived[0]), map);
        QCOMPARE(readAll(dataFolder + QStringLiteral("/temp/HeiZi.png")), chart);
        QCOMPARE(linksBelow(home), QStringList());
    }

    // Last: the installed tree goes as a package manager removes it, and the user's data folder stays.
    void removingTheInstallationLeavesOnlyTheUsersDataFolder() {
        QCOMPARE(folderSnapshot(destdir), installedBefore); // nothing was written into the installed tree
        const QStringList userFiles = filesBelow(home);
        QVERIFY(userFiles.contains(dataFolder + QStringLiteral("/temp/temp.gif")));

        QVERIFY(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), destdir}));
        QVERIFY(QFile::remove(installed + QStringLiteral("velmora_driver"))); // the test's own additions
        QVERIFY(QFile::remove(installed + QStringLiteral("hosts.ini")));
        if (package.isEmpty()) {
            for (const QString& file : installedFiles)
                QVERIFY(QFile::remove(file));
        } else {
            QVERIFY(dpkg({QStringLiteral("--purge"), QStringLiteral("velmora")}));
        }
        QCOMPARE(filesBelow(destdir, {destdir + QStringLiteral("/var/")}), QStringList());
        QCOMPARE(filesBelow(home), userFiles);
        QCOMPARE(linksBelow(home), QStringList()); // so none is left broken
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
