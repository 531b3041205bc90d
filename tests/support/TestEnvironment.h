#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

// A program folder and a desktop folder of the test's own, and every seam in its test position: boxes are
// recorded instead of shown, the connection state is "connected", the clock is the real one, every other
// seam as in a real run. Everything is put back when the environment goes (resetSeams: the one place that
// knows every seam). Tests may set seams; they never need to put them back.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString programFolder() const; // ends with '/'
    QString desktopFolder() const; // exists
    QString path(const QString& relative) const;
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relative) const;
    // The data files the program reads beside itself (world outlines, place names, cities, the China map
    // page's template), from the source tree into the program folder.
    void installProgramData() const;

    static void resetSeams();

private:
    QTemporaryDir root;
};

// The user's data folder of an installed program, for as long as it lives: XDG_DATA_HOME in a folder of its
// own and the application named as the program names itself; both put back when it goes.
class UserDataHome {
public:
    UserDataHome();
    ~UserDataHome();
    Q_DISABLE_COPY_MOVE(UserDataHome)
    QString folder() const; // <home>/Velmora/, where the program writes

private:
    QTemporaryDir home;
    bool dataHomeSet;
    QByteArray dataHome;
    QString appName;
};

// hosts.ini lines that point every one of today's sources at a closed port of the loopback: a program a test
// starts begins its feeds a few seconds after its window is shown, and must reach no real host. Every tab
// stays on its own address, as in the GUI fixture.
QByteArray loopbackFeedsIni();

// A small valid PNG, for cached charts and the like.
QByteArray samplePng(int width = 8, int height = 6);

// Every file and folder below the root with its size and time, sorted: to see whether anything was touched.
QStringList folderSnapshot(const QString& root);

} // namespace velmora::test
