#pragma once

#include <QByteArray>

namespace velmora::test {

// A valid GIF of the given size whose pixels follow the seed. Qt reads GIF but cannot write it, so this
// encodes one itself: 8-bit codes with a clear code often enough that no compression is ever needed.
QByteArray sampleGif(int width, int height, int seed = 0);

// A valid JPEG of the given size.
QByteArray sampleJpeg(int width, int height, int seed = 0);

// The same picture made bigger by bytes after its end, which decoders ignore: a map of another size.
QByteArray padded(const QByteArray& picture, int extraBytes);

} // namespace velmora::test
