// The real program, started as a user would: one copy per user, a second start ends at once and silently,
// a crashed copy leaves nothing behind that blocks the next start, and no display gives one clear line.
#include "app/SingleInstanceLock.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Every file and folder below the root, with sizes, to see whether anything was touched.
QStringList snapshot(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + u' ' + QString::number(it.fileInfo().size()) + u' ' +
                       it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
    }
    entries.sort();
    return entries;
}
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    QString program;
    QString launcher;

    QProcessEnvironment environment(bool withDisplay) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("home/.cache")));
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
        {
            velmora::SingleInstanceLock probe(QStringLiteral("VelmoraInfo"));
            if (!probe.acquire())
                QFAIL("a copy of Velmora is running for this user: close it before this test");
        }
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("home/Desktop")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("program")));
        // A copy of the program, so that its working folder lands in the test's own folder.
        program = root.filePath(QStringLiteral("program/velmora"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM), program));
        launcher = root.filePath(QStringLiteral("home/Desktop/Velmora.desktop"));
        QFile hosts(root.filePath(QStringLiteral("program/hosts.ini")));
        QVERIFY(hosts.open(QIODevice::WriteOnly));
        hosts.write("IrisHost=127.0.0.1:9\nUsgsHost=evil.example/x?y\nNoSuchHost=a.b\n");
    }

    void aSecondStartEndsAtOnceAndTouchesNothing() {
        QProcess first;
        startFirst(first);
        const QStringList before = snapshot(root.path());

        QProcess second;
        second.setProcessEnvironment(environment(true));
        QElapsedTimer elapsed;
        elapsed.start();
        second.start(program, {});
        QVERIFY(second.waitForFinished(5'000));
        QVERIFY2(elapsed.elapsed() < 1'000, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QCOMPARE(snapshot(root.path()), before);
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
