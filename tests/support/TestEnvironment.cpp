#include "support/TestEnvironment.h"

#include "alerts/SoundOutput.h"
#include "alerts/SpeechOutput.h"
#include "alerts/TrayBalloon.h"
#include "base/DesktopShortcut.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "support/BaseSeams.h"
#include "ui/LazyWebView.h"
#include "ui/Links.h"
#include "ui/MessageBoxes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace velmora::test {

UserDataHome::UserDataHome()
    : dataHomeSet(qEnvironmentVariableIsSet("XDG_DATA_HOME")), dataHome(qgetenv("XDG_DATA_HOME")),
      appName(QCoreApplication::applicationName()) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
}

UserDataHome::~UserDataHome() {
    QCoreApplication::setApplicationName(appName);
    dataHomeSet ? qputenv("XDG_DATA_HOME", dataHome) : qunsetenv("XDG_DATA_HOME");
}

QString UserDataHome::folder() const {
    return home.filePath(QStringLiteral("Velmora/"));
}

TestEnvironment::TestEnvironment() {
    resetSeams();
    QDir(root.path()).mkpath(QStringLiteral("program"));
    QDir(root.path()).mkpath(QStringLiteral("Desktop"));
    setProgramFolderForTests(programFolder());
    setBaseDir(programFolder());
    setDesktopFolderForTests(desktopFolder());
    MessageBoxes::setTestMode(true);
    setNetConnectedForTests(true);
}

TestEnvironment::~TestEnvironment() {
    resetSeams();
}

// Every seam of the program, in its place for a real run. A new seam is added here (or, for the base
// library's, in resetBaseSeams) and nowhere else, so that no test can leak it into the next.
void TestEnvironment::resetSeams() {
    resetBaseSeams();
    MessageBoxes::setTestMode(false); // also the recorded boxes, the save answer and the answer delay
    setSoundOutputForTests(nullptr);
    setSpeechOutputForTests(nullptr);
    setBalloonRecorderForTests(nullptr);
    setTrayAvailableForTests(std::nullopt);
    setLinkOpenerForTests(nullptr);
    LazyWebView::setLoadTimeLimitForTests(0);
}

QString TestEnvironment::programFolder() const {
    return root.path() + QStringLiteral("/program/");
}

QString TestEnvironment::desktopFolder() const {
    return root.path() + QStringLiteral("/Desktop");
}

QString TestEnvironment::path(const QString& relative) const {
    return programFolder() + relative;
}

void TestEnvironment::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TestEnvironment::readFile(const QString& relative) const {
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestEnvironment::installProgramData() const {
    const QDir data(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
    for (const QString& name : data.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        writeFile(QStringLiteral("data/") + name, file.readAll());
    }
    const QString chinaMapTemplate = QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm");
    QFile page(QStringLiteral(VELMORA_SOURCE_DIR "/") + chinaMapTemplate);
    if (!page.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(page.fileName()));
    writeFile(chinaMapTemplate, page.readAll());
}

QByteArray loopbackFeedsIni() {
    QByteArray lines;
    for (const QString& key : HostSettings::feedKeys())
        lines += key.toLatin1() + "=http://127.0.0.1:9\n";
    for (const QString& key : HostSettings::sourceKeys()) // every tab on its own address, as in the fixture
        lines += key.toLatin1() + "=map\n";
    return lines;
}

QByteArray samplePng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList folderSnapshot(const QString& root) {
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

} // namespace velmora::test
