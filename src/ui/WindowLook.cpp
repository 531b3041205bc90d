#include "ui/WindowLook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace velmora {

// One Song-style face for everything: each further family in a fallback list can cost a font file of tens
// of megabytes at start-up.
QString songFace() {
    // Looked up in the list of installed families: asking for a family that is not installed makes
    // fontconfig search its aliases and substitutes.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char16_t* family : {u"宋体", u"SimSun", u"Noto Serif CJK SC", u"AR PL UMing CN"})
            if (installed.contains(QString::fromUtf16(family)))
                return QString::fromUtf16(family);
        return QString();
    }();
    return face;
}

QFont windowFont() {
    QFont font;
    if (!songFace().isEmpty())
        font.setFamilies({songFace()});
    font.setPixelSize(12);
    font.setStyleHint(QFont::Serif);
    return font;
}

QPalette windowPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(236, 233, 216)); // the classic button face
    palette.setColor(QPalette::Button, QColor(236, 233, 216));
    palette.setColor(QPalette::Base, Qt::white);
    // Black text only where a control is enabled: a disabled button must look disabled, because the
    // enabled states tell the user what is running.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    const QColor grayText(161, 161, 146); // the classic disabled text
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grayText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grayText);
    palette.setColor(QPalette::Disabled, QPalette::Text, grayText);
    return palette;
}

void applyWindowLook() {
    static bool applied = false;
    if (applied || !qApp)
        return;
    applied = true;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(windowPalette());
    QApplication::setFont(windowFont());
    // Dates and numbers the widgets write (the replay's date picker) follow the Chinese interface too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    useChineseQtTexts();
}

bool useChineseQtTexts() {
    static QTranslator* translator = nullptr;
    if (translator || !qApp)
        return translator != nullptr;
    // Qt's own texts (OK, Copy, the file dialog) in Chinese whatever the user's locale: the window is
    // Chinese throughout. Debian's qt6-translations-l10n ships the file.
    auto* loaded = new QTranslator(qApp);
    if (!loaded->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        std::fprintf(stderr, "Velmora: Qt's Chinese translations (qtbase_zh_CN.qm) are missing; install "
                             "qt6-translations-l10n.\n");
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

} // namespace velmora
