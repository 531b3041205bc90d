#include "drawing/GifEncoding.h"

#include <QHash>
#include <QImage>
#include <algorithm>
#include <gif_lib.h>
#include <limits>
#include <memory>

namespace velmora {

namespace {

// The palette: the keys (at most 24), the 6×6×6 cube, then greys between the cube's levels.
struct Palette {
    QList<QRgb> colours;
    int keyCount = 0;
    int cubeStart = 0;
    int greyStart = 0;
};

Palette paletteWith(const QList<QRgb>& keyColours) {
    Palette palette;
    for (QRgb key : keyColours)
        if (palette.colours.size() < 24 && !palette.colours.contains(key | 0xff000000u))
            palette.colours << (key | 0xff000000u);
    palette.keyCount = int(palette.colours.size());
    palette.cubeStart = palette.keyCount;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.colours << qRgb(r * 51, g * 51, b * 51);
    palette.greyStart = int(palette.colours.size());
    for (int level = 0; palette.colours.size() < 256; ++level)
        palette.colours << qRgb(level * 8 + 4, level * 8 + 4, level * 8 + 4);
    return palette;
}

int distance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The nearest palette entry: among the keys, the cube's nearest corner (each channel rounded) and the
// nearest grey, which is the nearest of the whole palette.
uchar nearest(const Palette& palette, QRgb colour) {
    const auto level = [](int channel) { return (channel + 25) / 51; };
    int best = palette.cubeStart + level(qRed(colour)) * 36 + level(qGreen(colour)) * 6 + level(qBlue(colour));
    const int greyCount = int(palette.colours.size()) - palette.greyStart;
    const int grey = palette.greyStart + std::clamp(qGray(colour) / 8, 0, greyCount - 1);
    if (distance(palette.colours[grey], colour) < distance(palette.colours[best], colour))
        best = grey;
    for (int i = 0; i < palette.keyCount; ++i)
        if (distance(palette.colours[i], colour) <= distance(palette.colours[best], colour))
            best = i;
    return uchar(best);
}

int appendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray encodeGif(const QImage& picture, const QList<QRgb>& keyColours) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const Palette palette = paletteWith(keyColours);
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendToBuffer, &error);
    if (!gif)
        return {};
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(qRed(palette.colours[i])), GifByteType(qGreen(palette.colours[i])),
                      GifByteType(qBlue(palette.colours[i]))};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(256, colours), GifFreeMapObject);
    bool ok = map && EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map.get()) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    QHash<QRgb, uchar> indexOf;
    indexOf.reserve(4096);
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
