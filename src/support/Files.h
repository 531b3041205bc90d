#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The whole file after its first three bytes (the byte-order mark, not examined), decoded as UTF-8.
// A missing or unreadable file throws VelmoraError.
void ReadUtf8Text(const QString& path, QString& text);

// Creates the folder that is to hold the file, with every missing level. The working folder may have been
// removed while the program runs: every writer under it calls this first (the support functions themselves
// report a missing folder as a write error).
void CreateFolderFor(const QString& path);

// The bytes EF BB BF, then the text as UTF-8. A file that cannot be written throws VelmoraError.
void WriteUtf8Text(const QString& text, const QString& path);

// Appends the names of the files (not folders) in the folder that match the mask (letter case ignored, as
// the archive's first home did), each with every ".gif" and then every ".jpg" removed (letter case kept).
// A missing folder appends nothing.
void ListImageFiles(const QString& folder, QStringList& list, const QString& mask);

// The size in bytes of what the path names (its first match, for a pattern), or -1 when nothing is there.
qint64 FileSizeOf(const QString& path);

} // namespace velmora
