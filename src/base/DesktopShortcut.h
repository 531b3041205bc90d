#pragma once

#include <QString>

namespace velmora {

// The folder that holds the user's desktop launchers. Tests point it elsewhere; an empty text asks the
// system again.
QString desktopFolder();
void setDesktopFolderForTests(const QString& folder);

// The launcher file's text: a freedesktop desktop entry that starts the program from its own folder.
QString desktopEntryText(const QString& fileName, const QString& linkName);

// What a launcher of the program starts: the command of the program's name on the PATH when it is this very
// program (an installed one, e.g. /usr/bin/velmora), else the program file itself.
QString launcherTarget(const QString& programFile);

// Saves a launcher named linkName (or, when empty, after the target without its extension) that starts
// fileName. specialFolder 0 or more, or an empty folder with -1, puts it on the desktop; otherwise in
// folder, which must exist. An existing launcher of that name is replaced. True when it was saved.
bool createShortcut(const QString& fileName, const QString& linkName, const QString& folder, int specialFolder);

} // namespace velmora
