#include "app/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

namespace {
struct State {
    bool testMode = false;
    QList<MessageBoxes::Shown> shown;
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

void MessageBoxes::setTestMode(bool on) {
    state().testMode = on;
    state().shown.clear();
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
