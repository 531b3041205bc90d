#include "app/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace velmora {

namespace {
struct State {
    bool testMode = false;
    QList<MessageBoxes::Shown> shown;
    QString nextSaveAnswer;
    QList<QFileDialog*> dialogs;
    int answerDelayMs = 0;
    QList<QPointer<QObject>> open; // test mode: the stand-ins of the boxes open now
};
State& state() {
    static State s;
    return s;
}

// Test mode: a box is a stand-in object that lives until it is answered.
QObject* openStandIn() {
    auto* box = new QObject;
    QTimer::singleShot(state().answerDelayMs, box, [box] { delete box; });
    state().open.append(box);
    return box;
}

void showBox(QWidget* parent, MessageBoxes::Kind kind, const QString& text) {
    if (state().testMode) {
        state().shown.append({kind, text});
        if (state().answerDelayMs > 0) {
            QEventLoop loop;
            // The text is recorded before the wait, so shown() lists it while the box is still
            // open.
            QObject::connect(openStandIn(), &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return;
    }
    QMessageBox box(kind == MessageBoxes::Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

void MessageBoxes::information(QWidget* parent, const QString& text) {
    showBox(parent, Kind::Information, text);
}

void MessageBoxes::error(QWidget* parent, const QString& text) {
    showBox(parent, Kind::Error, text);
}

QString MessageBoxes::askSaveFileName(QFileDialog* dialog) {
    if (state().testMode) {
        state().dialogs.append(dialog);
        // Exchanging clears the set answer, so each answer serves one call; the next call returns
        // empty, as if cancelled.
        return std::exchange(state().nextSaveAnswer, QString());
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().first();
}

void MessageBoxes::setNextSaveAnswer(const QString& fileName) {
    state().nextSaveAnswer = fileName;
}

QList<QFileDialog*> MessageBoxes::askedDialogs() {
    return state().dialogs;
}

void MessageBoxes::setTestMode(bool on) {
    // Any showBox still waiting in its loop returns before the reset.
    answerOpenBoxes();
    state().testMode = on;
    state().shown.clear();
    state().dialogs.clear();
    state().nextSaveAnswer.clear();
    state().answerDelayMs = 0;
}

QList<MessageBoxes::Shown> MessageBoxes::shown() {
    return state().shown;
}

QStringList MessageBoxes::shownTexts() {
    QStringList texts;
    for (const Shown& box : state().shown)
        texts << box.text;
    return texts;
}

void MessageBoxes::clearShown() {
    state().shown.clear();
}

void MessageBoxes::setAnswerDelayForTests(int ms) {
    state().answerDelayMs = ms;
}

int MessageBoxes::openBoxes() {
    state().open.removeAll(nullptr);
    return static_cast<int>(state().open.size());
}

void MessageBoxes::answerOpenBoxes() {
    // The list is emptied before deleting; each deletion emits destroyed, which ends its showBox
    // loop.
    const QList<QPointer<QObject>> open = std::exchange(state().open, {});
    for (const QPointer<QObject>& box : open)
        delete box.data();
}

} // namespace velmora
