#pragma once

#include <QFileDevice>

#include <QString>
#include <QStringList>

class QFile;

namespace velmora {

// The whole file after its first three bytes (the byte-order mark, not examined), decoded as UTF-8.
// A missing or unreadable file throws VelmoraError.
void readUtf8Text(const QString& path, QString& text);

// Creates the folder that is to hold the file, with every missing level. The working folder may have been
// removed while the program runs: every writer under it calls this first (the support functions themselves
// report a missing folder as a write error).
void createFolderFor(const QString& path);

// The bytes EF BB BF, then the text as UTF-8. A file that cannot be written throws VelmoraError.
void writeUtf8Text(const QString& text, const QString& path);

// Appends the names of the files (not folders) in the folder that match the mask (letter case ignored, as
// the archive's first home did), each with every ".gif" and then every ".jpg" removed (letter case kept).
// A missing folder appends nothing.
void listImageFiles(const QString& folder, QStringList& list, const QString& mask);

// Opens, for reading, a file the program did not just write. Only a regular file (or a link to one) is
// opened, and never with a wait: a named pipe, a device or a folder in its place fails like a missing file.
// On failure, `error` says why.
bool openRegularFile(QFile& file, QString& error);

// Why a file could not be used, in Chinese: the system's own texts follow the user's locale, which may
// well be English, while the window is Chinese throughout.
QString fileErrorText(int systemError);
QString fileErrorText(const QFileDevice& file);

// True when the path names a regular file (or a link to one).
bool isRegularFile(const QString& path);

// True when the folder holds an entry of that name in any form: a file, a folder, a pipe or a link, dangling
// links included.
bool entryExists(const QString& path);

// The size in bytes of what the path names (its first match, for a pattern), or -1 when nothing is there.
qint64 fileSizeOf(const QString& path);

} // namespace velmora
