#include "PictureMakers.h"

#include <QBuffer>
#include <QImage>
#include <vector>

namespace velmora::standin {

namespace {
// GIF's variable-width codes, least significant bit first.
class CodeWriter {
public:
    void put(int code, int width) {
        bits |= static_cast<quint32>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            bytes.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    }
    QByteArray finish() {
        if (bitCount > 0)
            bytes.append(static_cast<char>(bits & 0xFF));
        return bytes;
    }

private:
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0;
};

void putWord(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// LZW over 8-bit pixels, as GIF wants it: the table of strings grows to 4096 codes, then starts again after a
// clear code. A string is found by its prefix's code and its last pixel in a small open hash.
QByteArray lzwCodes(const QImage& indexed) {
    constexpr int clear = 256;
    constexpr int end = 257;
    constexpr int tableSize = 5003; // a prime above 4096
    std::vector<qint32> keys(tableSize, -1);
    std::vector<qint16> codes(tableSize, 0);
    CodeWriter out;
    int width = 9;
    int next = end + 1;
    out.put(clear, width);
    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int pixel = line[x];
            if (prefix < 0) {
                prefix = pixel;
                continue;
            }
            const qint32 key = (prefix << 8) | pixel;
            int slot = key % tableSize;
            while (keys[slot] >= 0 && keys[slot] != key)
                slot = (slot + 1) % tableSize;
            if (keys[slot] == key) {
                prefix = codes[slot];
                continue;
            }
            out.put(prefix, width);
            if (next < 4096) {
                keys[slot] = key;
                codes[slot] = static_cast<qint16>(next++);
                if (next - 1 == (1 << width) && width < 12) // the reader widens as it adds this code
                    ++width;
            } else {
                out.put(clear, width);
                std::fill(keys.begin(), keys.end(), -1);
                width = 9;
                next = end + 1;
            }
            prefix = pixel;
        }
    }
    if (prefix >= 0)
        out.put(prefix, width);
    out.put(end, width);
    return out.finish();
}
// Every pixel a code of its own, with a clear code before the table would need wider codes: no compression,
// so that the size follows from width and height alone.
QByteArray plainCodes(const QImage& indexed) {
    constexpr int clear = 256;
    CodeWriter out;
    out.put(clear, 9);
    int sinceClear = 0;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == 250) {
                out.put(clear, 9);
                sinceClear = 0;
            }
            out.put(line[x], 9);
            ++sinceClear;
        }
    }
    out.put(clear + 1, 9);
    return out.finish();
}

QByteArray gifOf(const QImage& indexed, bool compressed) {
    const QList<QRgb> colours = indexed.colorTable();
    QByteArray gif("GIF89a");
    putWord(gif, indexed.width());
    putWord(gif, indexed.height());
    gif.append(static_cast<char>(0xF7)); // global colour table of 256 entries
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb colour = i < colours.size() ? colours[i] : qRgb(0, 0, 0);
        gif.append(static_cast<char>(qRed(colour)));
        gif.append(static_cast<char>(qGreen(colour)));
        gif.append(static_cast<char>(qBlue(colour)));
    }
    gif.append(',');
    putWord(gif, 0);
    putWord(gif, 0);
    putWord(gif, indexed.width());
    putWord(gif, indexed.height());
    gif.append('\0');
    gif.append('\x08'); // LZW minimum code size

    const QByteArray data = compressed ? lzwCodes(indexed) : plainCodes(indexed);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(static_cast<char>(block.size()));
        gif.append(block);
    }
    gif.append('\0');
    gif.append(';');
    return gif;
}
} // namespace

QByteArray encodeGif(const QImage& picture) {
    return gifOf(picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), true);
}

QByteArray sampleGif(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgb(i, (i * 7 + seed) & 0xFF, 255 - i);
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uchar>((x * 3 + y * 5 + seed * 11 + (x * y) % 7) & 0xFF);
    }
    return gifOf(image, false);
}

QByteArray sampleJpeg(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x + seed) & 0xFF, (y * 2) & 0xFF, (x * y + seed * 3) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

QByteArray gifDeclaring(int width, int height) {
    QByteArray gif = sampleGif(1, 1);
    QByteArray screen;
    putWord(screen, width);
    putWord(screen, height);
    return gif.replace(6, 4, screen);
}

QByteArray blankPng(int width, int height) {
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray padded(const QByteArray& picture, int extraBytes) {
    return picture + QByteArray(extraBytes, '\0');
}

} // namespace velmora::standin
