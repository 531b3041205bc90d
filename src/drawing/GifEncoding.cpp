#include "drawing/GifEncoding.h"

#include <QHash>
#include <QImage>
#include <gif_lib.h>
#include <limits>
#include <memory>

namespace velmora {

namespace {

QList<QRgb> paletteWith(const QList<QRgb>& keyColours) {
    QList<QRgb> palette;
    for (QRgb key : keyColours)
        if (palette.size() < 24 && !palette.contains(qRgb(qRed(key), qGreen(key), qBlue(key))))
            palette << qRgb(qRed(key), qGreen(key), qBlue(key));
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette << qRgb(r * 51, g * 51, b * 51);
    for (int level = 1; palette.size() < 256; ++level)
        palette << qRgb(level * 8 + 4, level * 8 + 4, level * 8 + 4);
    return palette;
}

uchar nearest(const QList<QRgb>& palette, QRgb colour) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour), dg = qGreen(palette[i]) - qGreen(colour),
                  db = qBlue(palette[i]) - qBlue(colour);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance)
            bestDistance = distance, best = i;
    }
    return uchar(best);
}

int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray encodeGif(const QImage& picture, const QList<QRgb>& keyColours) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QList<QRgb> palette = paletteWith(keyColours);
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBuffer, &error);
    if (!gif)
        return {};
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours), GifFreeMapObject);
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map.get()) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    QHash<QRgb, uchar> indexOf;
    QByteArray line(image.width(), '\0');
    QRgb last = 0;
    uchar lastIndex = nearest(palette, last);
    for (int y = 0; ok && y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = row[x] | 0xff000000u;
            if (colour != last) {
                const auto found = indexOf.constFind(colour);
                last = colour;
                lastIndex = found != indexOf.cend() ? *found : *indexOf.insert(colour, nearest(palette, colour));
            }
            line[x] = char(lastIndex);
        }
        ok = EGifPutLine(gif, reinterpret_cast<GifPixelType*>(line.data()), image.width()) == GIF_OK;
    }
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok ? out : QByteArray();
}

} // namespace velmora
