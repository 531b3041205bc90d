#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

class QImage;

namespace velmora {

// A picture as a GIF (one frame, no extensions, so the same picture always gives the same bytes). Its 256
// colours are the key colours given (exact, at most 24), then a 6×6×6 colour cube and greys; every pixel takes the
// nearest of them, undithered, so flat areas and symbols keep their colours.
QByteArray encodeGif(const QImage& picture, const QList<QRgb>& keyColours);

} // namespace velmora
