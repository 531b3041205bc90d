// What a person reads: every control shows its whole text, and the window speaks Chinese everywhere, in
// Qt's own boxes, menus and dialogs too, whatever the locale it was started in. Each check walks the whole
// class (every control, every menu, every box and dialog), so that the next instance is caught too.
#include "alerts/PopupNote.h"
#include "app/MainWindow.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "support/GuiFixture.h"
#include "ui/MessageBoxes.h"
#include "ui/Pictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>

using namespace velmora;
using velmora::test::GuiFixture;

namespace {

// The widest line of a caption, its mnemonic marks aside.
int textWidth(const QFontMetrics& metrics, QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

struct Fit {
    int needed; // the text's width in the control's font (and its icon)
    int room;   // the width of the control's content rectangle
};

int iconRoom(const QAbstractButton* button) {
    return button->icon().isNull() ? 0 : button->iconSize().width() + 4;
}

// Nothing for a control without a one-line text to show.
std::optional<Fit> fitOf(QWidget* widget) {
    const QFontMetrics metrics(widget->font());
    QStyle* style = widget->style();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle::SubElement contents;
        if (qobject_cast<QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (auto* push = qobject_cast<QPushButton*>(button)) {
            contents = QStyle::SE_PushButtonContents;
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
        } else
            return std::nullopt;
        const QRect room = style->subElementRect(contents, &option, button);
        return Fit{textWidth(metrics, button->text()) + iconRoom(button), room.width()};
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        int needed = 0;
        for (int i = 0; i < combo->count(); ++i) // every entry a person can choose
            needed = std::max(needed, textWidth(metrics, combo->itemText(i)));
        return Fit{needed, room.width()};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
            return std::nullopt;
        int needed = 0;
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            needed = static_cast<int>(std::ceil(document.idealWidth()));
        } else {
            needed = textWidth(metrics, label->text());
        }
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        return Fit{needed, room};
    }
    return std::nullopt;
}

// Latin-script words other than names: the services' and the program's names, addresses and file names.
QStringList latinWords(QString text) {
    text = text.section(u'\t', 0, 0); // what follows a tab in a menu entry is its key, named as on the keyboard
    static const QRegularExpression addresses(QStringLiteral("[a-z]+://\\S*|www\\.\\S*"));
    static const QRegularExpression paths(QStringLiteral("\\S*/\\S*|\\S+\\.(jpg|jpeg|gif|png|htm|html|ini|desktop|"
                                                         "lock|txt|wav|mp3|qm)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The caption keeps its "Ver" mark; Dst, Kp and nT are the indices' and the unit's own symbols, km the live list's unit;
    // agencies go by their own names.
    static const QRegularExpression names(
        QStringLiteral("(Velmora|Kolvex|Zandrel|IRIS|USGS|EMSC|CENC|GEOFON|NOAA|Ver|\\bkm|\\bDst|\\bKp|\\bnT)\\b|\\bVelmora"));
    text.remove(QCoreApplication::applicationName()); // the boxes' title: "Velmora" in the program
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(addresses);
    text.remove(paths);
    text.remove(names);
    QStringList words;
    for (auto match = word.globalMatch(text); match.hasNext();)
        words << match.next().captured();
    return words;
}

// The texts a person reads in a widget and the widgets, menus and views within it.
QStringList textsIn(QWidget* root) {
    QStringList texts{root->windowTitle(), root->toolTip()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (widget->isHidden() && widget != root) // the window's hidden working controls are never seen
            continue;
        texts << widget->toolTip() << widget->statusTip() << widget->whatsThis();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        // Wrapped labels are the reference pages' prose, which names its units and observatories.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap())
            texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->placeholderText();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) // dates and numbers as the window writes them
            texts << spin->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto* bar = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < bar->count(); ++i)
                texts << bar->tabText(i) << bar->tabToolTip(i);
        if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        for (QAction* action : widget->actions())
            texts << action->text() << action->toolTip();
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << menu->title();
    }
    return texts;
}

QString describe(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts)
        if (!latinWords(text).isEmpty())
            found << QStringLiteral("\"%1\" (%2)").arg(text, latinWords(text).join(u' '));
    found.removeDuplicates();
    return found.join(QStringLiteral("; "));
}

// The standard menus of every text box: each builds it when right-clicked.
QStringList textBoxMenus(QWidget* root) {
    QStringList texts;
    const auto read = [&texts](QMenu* menu) {
        for (QAction* action : menu->actions())
            texts << action->text();
        delete menu;
    };
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        read(edit->createStandardContextMenu());
    for (QPlainTextEdit* edit : root->findChildren<QPlainTextEdit*>())
        read(edit->createStandardContextMenu());
    return texts;
}

} // namespace

class TestReadableUi : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    MainWindow* form = nullptr;

private Q_SLOTS:
    void initTestCase() {
        // The user's locale may be anything: the window is Chinese all the same.
        QLocale::setDefault(QLocale::c());
        gui = std::make_unique<GuiFixture>();
        form = &gui->start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (const char* sheet : {"TabSheet27", "TabSheet8", "TabSheet4", "TabSheet13"})
            gui->showPage(QString::fromLatin1(sheet));
        gui->showPage(QStringLiteral("TabSheet2"));
        // The map overlays, as the first map shows them.
        for (int i = 1; i <= 3; ++i)
            for (QWidget* overlay : gui->station(i).overlays)
                overlay->show();
    }
    void cleanupTestCase() {
        form = nullptr;
        gui.reset();
    }

    // Every label, button, check box and drop-down list on every tab shows its whole text: the text's width
    // in the control's font fits the control's content rectangle.
    void noControlClipsItsText() {
        QStringList clipped;
        const auto check = [&] {
            for (QWidget* widget : form->findChildren<QWidget*>()) {
                if (!widget->isVisible() || widget->objectName().startsWith(QStringLiteral("qt_")))
                    continue;
                const std::optional<Fit> fit = fitOf(widget);
                if (fit && fit->needed > fit->room)
                    clipped << QStringLiteral("%1 %2 needs %3 px, has %4")
                                   .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                                   .arg(fit->needed)
                                   .arg(fit->room);
            }
        };
        GuiFixture::visitPages(gui->find<QTabWidget>(QStringLiteral("PageControl1")), check);
        clipped.removeDuplicates();
        gui->showPage(QStringLiteral("TabSheet2"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }

    // Every text of the window, its menus and the text boxes' standard menus.
    void theWindowAndItsMenusAreChinese() {
        QStringList texts = textsIn(form);
        texts << textBoxMenus(form);
        for (QMenu* menu : form->findChildren<QMenu*>())
            texts << textsIn(menu);
        QVERIFY2(describe(texts).isEmpty(), qPrintable(describe(texts)));
    }

    // Both kinds of box the program shows, as built: their buttons included.
    void boxesAreChinese() {
        for (const auto kind : {MessageBoxes::Kind::Information, MessageBoxes::Kind::Error}) {
            std::unique_ptr<QMessageBox> box(MessageBoxes::build(kind, form, QStringLiteral("网络未连接!")));
            box->show();
            QCoreApplication::processEvents();
            QStringList texts = textsIn(box.get());
            texts << box->text();
            QVERIFY2(describe(texts).isEmpty(), qPrintable(describe(texts)));
        }
    }

    // The save dialog of station 1's picture menu, as it opens.
    void theSaveDialogIsChinese() {
        MessageBoxes::setNextSaveAnswer(QString()); // cancelled
        auto* save = gui->find<QAction>(QStringLiteral("N3"));
        save->trigger();
        QVERIFY(!MessageBoxes::askedDialogs().isEmpty());
        QFileDialog* dialog = MessageBoxes::askedDialogs().last();
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->show();
        QCoreApplication::processEvents();
        QStringList texts = textsIn(dialog);
        texts << textBoxMenus(dialog);
        dialog->hide();
        QVERIFY2(describe(texts).isEmpty(), qPrintable(describe(texts)));
    }

    void popupNotesAreChinese() {
        auto* note = new PopupNote(QStringLiteral("提示:"), QStringLiteral("国际地震数据发生变化...(仅供参考)"));
        const QStringList texts = textsIn(note);
        delete note;
        QVERIFY2(describe(texts).isEmpty(), qPrintable(describe(texts)));
    }

    // The errors the program writes itself about files: the file's name is the only Latin in them.
    void fileErrorsAreChinese() {
        const QString missing = gui->env.path(QStringLiteral("temp/1/20240101/1.gif"));
        QStringList texts;
        const auto caught = [&texts](const std::function<void()>& action) {
            try {
                action();
                texts << QStringLiteral("no error");
            } catch (const VelmoraError& error) {
                texts << error.message();
            }
        };
        caught([&] { decodeArchivedMap(missing, false); });
        caught([&] {
            QString text;
            readUtf8Text(missing, text);
        });
        caught([&] { writeUtf8Text(QStringLiteral("x"), gui->env.path(QStringLiteral("no/such/folder/a.txt"))); });
        gui->env.writeFile(QStringLiteral("broken.gif"), QByteArrayLiteral("GIF89a broken"));
        caught([&] { decodeArchivedMap(gui->env.path(QStringLiteral("broken.gif")), false); });
        QVERIFY2(describe(texts).isEmpty(), qPrintable(describe(texts) + u' ' + texts.join(u' ')));
    }
};

QTEST_MAIN(TestReadableUi)
#include "test_readable_ui.moc"
