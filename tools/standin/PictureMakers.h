#pragma once

#include <QByteArray>

class QImage;

namespace velmora::standin {

// A valid GIF of the given size whose pixels follow the seed, stored without compression: its size depends on
// width and height alone, whatever the seed. Qt reads GIF but cannot write it, so these encode it themselves.
QByteArray sampleGif(int width, int height, int seed = 0);

// The picture as an LZW-compressed GIF, as the stations send their maps (at most 256 colours; more are
// reduced by Qt's conversion to 8-bit indices).
QByteArray encodeGif(const QImage& picture);

// A valid JPEG of the given size.
QByteArray sampleJpeg(int width, int height, int seed = 0);

// A GIF whose logical screen, and so the picture a decoder makes of it, is width x height, with a 1 x 1
// image inside: a few bytes that claim a big picture.
QByteArray gifDeclaring(int width, int height);

// A one-bit PNG of the given size, all black: tiny on disk whatever its size.
QByteArray blankPng(int width, int height);

// The same picture made bigger by bytes after its end, which decoders ignore: a map of another size.
QByteArray padded(const QByteArray& picture, int extraBytes);

} // namespace velmora::standin
