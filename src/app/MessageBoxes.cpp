#include "app/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace velmora {

namespace {
struct State {
    bool testMode = false;
    QList<MessageBoxes::Shown> shown;
    QString nextSaveAnswer;
    QList<QFileDialog*> dialogs;
};
State& state() {
    static State s;
    return s;
}

void showBox(QWidget* parent, MessageBoxes::Kind kind, const QString& text) {
    if (state().testMode) {
        state().shown.append({kind, text});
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
    state().testMode = on;
    state().shown.clear();
    state().dialogs.clear();
    state().nextSaveAnswer.clear();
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

} // namespace velmora
