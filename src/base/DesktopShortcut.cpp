#include "base/DesktopShortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmora {

namespace {
QString& desktopOverride() {
    static QString folder;
    return folder;
}

// A value of type string: backslash and line breaks escaped.
QString escapeString(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    if (out.startsWith(u' '))
        out = QStringLiteral("\\s") + out.mid(1);
    return out;
}

// One argument of Exec: in double quotes, with ", `, $ and \ escaped by a backslash, '%' doubled (field
// codes), then escaped once more as a string value.
QString quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapeString(quoted);
}
} // namespace

QString desktopFolder() {
    if (!desktopOverride().isEmpty())
        return desktopOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setDesktopFolderForTests(const QString& folder) {
    desktopOverride() = folder;
}

QString desktopEntryText(const QString& fileName, const QString& linkName) {
    const QFileInfo target(fileName);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Path=%3\n"
                          "Icon=velmora\n"
                          "StartupWMClass=Velmora\n"
                          "Terminal=false\n")
        .arg(escapeString(linkName), quoteExecArgument(target.absoluteFilePath()), escapeString(target.absolutePath()));
}

QString launcherTarget(const QString& programFile) {
    const QFileInfo program(programFile);
    const QString command = QStandardPaths::findExecutable(program.fileName());
    if (!command.isEmpty() && QFileInfo(command).canonicalFilePath() == program.canonicalFilePath())
        return command;
    return program.absoluteFilePath();
}

bool createShortcut(const QString& fileName, const QString& linkName, const QString& folder, int specialFolder) {
    const QFileInfo target(fileName);
    if (!target.exists() || !target.isFile())
        return false;
    const QString name = linkName.isEmpty() ? target.completeBaseName() : linkName;
    // Names that would escape the folder or break the key file are refused.
    if (name.contains(u'/') || name.contains(u'\n') || name.contains(u'\r') || name == u"." || name == u"..")
        return false;

    QString linkFolder;
    if (specialFolder >= 0 || (folder.isEmpty() && specialFolder == -1)) {
        linkFolder = desktopFolder(); // the desktop is the only special folder ever asked for
    } else {
        linkFolder = folder;
        while (linkFolder.size() > 1 && (linkFolder.endsWith(u'/') || linkFolder.endsWith(u'\\')))
            linkFolder.chop(1);
    }
    if (linkFolder.isEmpty() || !QFileInfo(linkFolder).isDir())
        return false;

    const QString linkPath = QDir(linkFolder).filePath(name + QStringLiteral(".desktop"));
    QSaveFile file(linkPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntryText(target.absoluteFilePath(), name).toUtf8());
    if (!file.commit())
        return false;
    // Desktops start only launchers that are marked executable.
    QFile::setPermissions(linkPath, QFile::permissions(linkPath) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

} // namespace velmora
