#include "base/Gbk.h"

#include <QList>
#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace velmora {

namespace {
// Converts with iconv; a character the target lacks becomes the replacement and the rest goes on.
QByteArray convert(const QByteArray& input, const char* to, const char* from, const QByteArray& replacement,
                   int sourceCharWidth) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: a character the target lacks (or a broken tail): replace it and go on.
        out.append(replacement);
        const size_t skip = std::min(inLeft, static_cast<size_t>(sourceCharWidth));
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return out;
}
} // namespace

QByteArray toGbk(const QString& text) {
    // UTF-32 in, so that one unconvertible character is exactly four bytes to step over.
    QByteArray utf32;
    utf32.reserve(text.size() * 4);
    for (const char32_t c : text.toUcs4()) {
        for (int shift = 0; shift < 32; shift += 8)
            utf32.append(static_cast<char>((c >> shift) & 0xFF));
    }
    return convert(utf32, "GBK", "UTF-32LE", QByteArrayLiteral("?"), 4);
}

QString fromGbk(const QByteArray& bytes) {
    const QByteArray utf8 = convert(bytes, "UTF-8", "GBK", QByteArrayLiteral("\xEF\xBF\xBD"), 1);
    return QString::fromUtf8(utf8);
}

QString strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        text.clear();
    return text;
}

} // namespace velmora
