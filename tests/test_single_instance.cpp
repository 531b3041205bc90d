// The real program, started as a user would: one copy per user, a second start ends at once and silently,
// a crashed copy leaves nothing behind that blocks the next start, and no display gives one clear line.
// The lock lives in a runtime folder of the test's own, never the user's real one.
#include "app/SingleInstanceLock.h"
#include "support/BaseSeams.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using velmora::SingleInstanceLock;

using velmora::test::folderSnapshot;
using velmora::test::loopbackFeedsIni;

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    QString program;
    QString launcher;
    QString runtime;

    QProcessEnvironment environment(bool withDisplay) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("home/.cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (withDisplay)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    void startFirst(QProcess& first) {
        QFile::remove(launcher);
        first.setProcessEnvironment(environment(true));
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        // The launcher is one of the last start-up steps: once it is there the copy is running.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(launcher), 20'000);
    }

private Q_SLOTS:
    void initTestCase() {
        runtime = root.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("home/Desktop")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("program")));
        // A copy of the program, so that its working folder lands in the test's own folder.
        program = root.filePath(QStringLiteral("program/velmora"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM), program));
        launcher = root.filePath(QStringLiteral("home/Desktop/Velmora.desktop"));
        QFile hosts(root.filePath(QStringLiteral("program/hosts.ini")));
        QVERIFY(hosts.open(QIODevice::WriteOnly));
        hosts.write("IrisHost=127.0.0.1:9\nUsgsHost=evil.example/x?y\nNoSuchHost=a.b\n" + loopbackFeedsIni());
    }

    void theLockIsAFileOnlyOneHolds() {
        auto first = std::make_unique<SingleInstanceLock>(QStringLiteral("VelmoraTest"));
        QCOMPARE(first->acquire(), SingleInstanceLock::Outcome::Acquired);
        QVERIFY(QFile::exists(runtime + QStringLiteral("/VelmoraTest.lock")));
        SingleInstanceLock second(QStringLiteral("VelmoraTest"));
        QCOMPARE(second.acquire(), SingleInstanceLock::Outcome::HeldElsewhere);
        first.reset(); // as the system drops it when a copy ends, however it ends
        SingleInstanceLock third(QStringLiteral("VelmoraTest"));
        QCOMPARE(third.acquire(), SingleInstanceLock::Outcome::Acquired);
    }

    // Which folder the lock goes in: the runtime folder when it is private, else a private one of our own
    // under the temporary folder, else none.
    void lockFolder_data() {
        QTest::addColumn<QString>("runtimeSetting"); // "private", "open", "relative" or "" (unset)
        QTest::addColumn<QString>("ownFolder");      // the fallback as found: "", "private", "open" or "link"
        QTest::addColumn<QString>("expected");       // "runtime", "own" or ""
        QTest::newRow("private runtime folder")
            << QStringLiteral("private") << QStringLiteral("") << QStringLiteral("runtime");
        QTest::newRow("unset: our own, made") << QStringLiteral("") << QStringLiteral("") << QStringLiteral("own");
        QTest::newRow("unset: our own, from before")
            << QStringLiteral("") << QStringLiteral("private") << QStringLiteral("own");
        QTest::newRow("runtime folder open to others")
            << QStringLiteral("open") << QStringLiteral("") << QStringLiteral("own");
        QTest::newRow("relative runtime folder")
            << QStringLiteral("relative") << QStringLiteral("") << QStringLiteral("own");
        QTest::newRow("our own open to others") << QStringLiteral("") << QStringLiteral("open") << QStringLiteral("");
        QTest::newRow("our own is a link") << QStringLiteral("") << QStringLiteral("link") << QStringLiteral("");
    }
    void lockFolder() {
        QFETCH(QString, runtimeSetting);
        QFETCH(QString, ownFolder);
        QFETCH(QString, expected);
        QTemporaryDir temp;
        const QString own = temp.filePath(QStringLiteral("velmora-%1").arg(::getuid()));
        const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
        if (ownFolder == u"private" || ownFolder == u"open") {
            QVERIFY(QDir().mkpath(own));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), ownFolder == u"open" ? 0755 : 0700), 0);
        }
        if (ownFolder == u"link")
            QVERIFY(QFile::link(elsewhere, own));
        const QString openRuntime = temp.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(openRuntime));
        QCOMPARE(::chmod(QFile::encodeName(openRuntime).constData(), 0755), 0);

        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        if (runtimeSetting.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        if (runtimeSetting == u"open")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(openRuntime));
        if (runtimeSetting == u"relative")
            qputenv("XDG_RUNTIME_DIR", "runtime");
        const QString folder = SingleInstanceLock::lockFolder();
        SingleInstanceLock lock(QStringLiteral("VelmoraTest"));
        const SingleInstanceLock::Outcome outcome = lock.acquire();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);

        const QString wanted = expected == u"runtime" ? runtime : expected == u"own" ? own : QString();
        QCOMPARE(folder, wanted);
        QCOMPARE(outcome,
                 wanted.isEmpty() ? SingleInstanceLock::Outcome::Unavailable : SingleInstanceLock::Outcome::Acquired);
        if (expected == u"own") {
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(own).constData(), &info), 0);
            QCOMPARE(info.st_mode & 07777, 0700u);
            QVERIFY(QFile::exists(own + QStringLiteral("/VelmoraTest.lock")));
        }
        QVERIFY(!QFile::exists(elsewhere + QStringLiteral("/VelmoraTest.lock"))); // never through a link
    }

    void aKnockWaitsForADoorThatOpensLate() {
        // The running copy opens its door once its window is up; a second start in that moment waits for it.
        velmora::test::resetBaseSeams(); // the door is in the network plug-in
        SingleInstanceLock holder(QStringLiteral("VelmoraKnock"));
        QCOMPARE(holder.acquire(), SingleInstanceLock::Outcome::Acquired);
        std::atomic<bool> answered = false;
        std::unique_ptr<QThread> knocker(QThread::create(
            [&answered] { answered = SingleInstanceLock(QStringLiteral("VelmoraKnock")).callRunningCopy(); }));
        knocker->start();
        QTest::qWait(SingleInstanceLock::knockPatienceMs / 3);
        int calls = 0;
        QVERIFY(holder.openDoor(this, [&calls] { ++calls; }));
        QTRY_COMPARE(calls, 1);
        QVERIFY(knocker->wait(SingleInstanceLock::knockPatienceMs));
        QVERIFY(answered);
        // No door at all: the knock gives up after its patience.
        SingleInstanceLock nobody(QStringLiteral("VelmoraNobody"));
        QVERIFY(!nobody.callRunningCopy());
    }

    void aSquatterOnTheOldAbstractNameDoesNotStopIt() {
        // Any local process could bind the abstract socket name the lock once was.
        const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(squatter >= 0);
        const QByteArray name = "VelmoraInfo-" + QByteArray::number(::getuid());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        QCOMPARE(::bind(squatter, reinterpret_cast<sockaddr*>(&address), size), 0);

        QProcess copy;
        startFirst(copy);
        QCOMPARE(copy.state(), QProcess::Running);
        copy.kill();
        QVERIFY(copy.waitForFinished());
        ::close(squatter);
    }

    void withoutAPrivateFolderItStartsAndSaysSo() {
        QTemporaryDir temp;
        QVERIFY(QFile::link(root.path(), temp.filePath(QStringLiteral("velmora-%1").arg(::getuid()))));
        QProcess copy;
        QProcessEnvironment env = environment(true);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        QFile::remove(launcher);
        copy.setProcessEnvironment(env);
        copy.start(program, {});
        QVERIFY(copy.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(launcher), 20'000);
        copy.kill();
        QVERIFY(copy.waitForFinished());
        QVERIFY(QString::fromLocal8Bit(copy.readAllStandardError()).contains(QStringLiteral("single-instance lock")));
    }

    void aSecondStartEndsAtOnceAndTouchesNothing() {
        QProcess first;
        startFirst(first);
        const QStringList before = folderSnapshot(root.path());

        QProcess second;
        second.setProcessEnvironment(environment(true));
        second.start(program, {});
        QVERIFY(second.waitForFinished(30'000)); // how fast it ends is measured in bench/startup.sh
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QCOMPARE(folderSnapshot(root.path()), before);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill(); // as a crash would end it
        QVERIFY(first.waitForFinished());
        // hosts.ini was read at start-up: one line for each refused setting, naming its key.
        const QStringList warnings =
            QString::fromLocal8Bit(first.readAllStandardError()).split(u'\n').filter(QStringLiteral("hosts.ini"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[0].contains(QStringLiteral("UsgsHost")));
        QVERIFY(warnings[1].contains(QStringLiteral("NoSuchHost")));

        QProcess next;
        startFirst(next); // the crashed copy's lock is gone
        next.kill();
        QVERIFY(next.waitForFinished());
    }

    void withoutADisplayItSaysSoInOneLine() {
        QProcess process;
        process.setProcessEnvironment(environment(false));
        process.start(program, {});
        QVERIFY(process.waitForFinished(10'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        QVERIFY2(error.contains(QStringLiteral("display")), qPrintable(error));
        QVERIFY2(!error.contains(u'\n'), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
