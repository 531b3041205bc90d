#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace velmora {

// Every box of the program goes through here. In test mode no box is built: each one asked for is
// recorded and answered with OK, at once or after the delay a test sets.
class MessageBoxes {
public:
    enum class Kind { Information, Error };
    struct Shown {
        Kind kind;
        QString text;
        QPointer<QWidget> parent; // the window the box opens over
    };

    // A modal box with one OK button, as the features use for "网络未连接!" and the like.
    static void information(QWidget* parent, const QString& text);
    // The application's error box, for errors that escape a handler. It does not wait for its answer, so
    // the timer whose handler raised it keeps running. Boxes are not stacked: while one of the same key is
    // open (a channel's, or the same text), another is not shown.
    static void error(QWidget* parent, const QString& text, const QString& key);

    // The box as shown (not yet shown), for the boxes above and for tests that read it.
    static QMessageBox* build(Kind kind, QWidget* parent, const QString& text);

    // Runs the save dialog and returns the chosen file, or an empty text when cancelled. In test mode the
    // dialog is not shown: the answer set before is returned (empty: cancelled) and the dialog recorded.
    static QString askSaveFileName(QFileDialog* dialog);
    static void setNextSaveAnswer(const QString& fileName);
    static QList<QFileDialog*> askedDialogs();

    static void setTestMode(bool on);
    static QList<Shown> shown();
    static QStringList shownTexts();
    static void clearShown();
    // How long, in real milliseconds, a recorded box stays open before it is answered (0, the default: at
    // once). A modal box holds its caller for that long, as a user's slow answer would.
    static void setAnswerDelayForTests(int ms);
    static int openBoxes();
    static void answerOpenBoxes(); // every open box answered now
};

} // namespace velmora
