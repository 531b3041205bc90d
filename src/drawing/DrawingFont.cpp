#include "drawing/DrawingFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace velmora {

QString drawingFace() {
    static const QString face = [] {
        for (const char16_t* family : {u"Noto Sans CJK SC", u"WenQuanYi Micro Hei", u"WenQuanYi Zen Hei",
                                       u"Noto Serif CJK SC", u"AR PL UMing CN"})
            if (QFontDatabase::hasFamily(QString::fromUtf16(family)))
                return QString::fromUtf16(family);
        return QString();
    }();
    return face;
}

QFont drawingFont(int pixelSize, bool bold) {
    QFont font;
    if (!drawingFace().isEmpty())
        font.setFamilies(QStringList{drawingFace()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace velmora
