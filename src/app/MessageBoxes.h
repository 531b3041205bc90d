#pragma once

#include <QList>
#include <QString>

class QFileDialog;
class QWidget;

namespace velmora {

// Every modal box of the program goes through here. In test mode no box is built: each one asked for is
// recorded, and the call returns at once as if the user had pressed OK.
class MessageBoxes {
public:
    enum class Kind { Information, Error };
    struct Shown {
        Kind kind;
        QString text;
    };

    // A box with one OK button, as the features use for "网络未连接!" and the like.
    static void information(QWidget* parent, const QString& text);
    // The application's error box, for errors that escape a handler.
    static void error(QWidget* parent, const QString& text);

    // Runs the save dialog and returns the chosen file, or an empty text when cancelled. In test mode the
    // dialog is not shown: the answer set before is returned (empty: cancelled) and the dialog recorded.
    static QString askSaveFileName(QFileDialog* dialog);
    static void setNextSaveAnswer(const QString& fileName);
    static QList<QFileDialog*> askedDialogs();

    static void setTestMode(bool on);
    static QList<Shown> shown();
    static QStringList shownTexts();
    static void clearShown();
};

} // namespace velmora
