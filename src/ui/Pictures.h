#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace velmora {

// Decodes a picture file with the decoder of the given format ("gif", "jpg", "png"), whatever its content
// claims. A file that is missing, is no regular file (a named pipe is never opened) or does not decode, and a
// picture larger than 4096 on a side, throw VelmoraError with the reason.
QImage decodePicture(const QString& path, const char* format);

// Decodes an archived map: JPEG for station 3 (by its extension), GIF for the others. A file that is
// missing or does not decode throws VelmoraError with the decoder's text.
QImage decodeArchivedMap(const QString& path, bool jpeg);

// The program's icon, read as the PNG it is: an icon made from the file's name would load every image
// plug-in to learn its format.
QIcon programIcon();

} // namespace velmora
