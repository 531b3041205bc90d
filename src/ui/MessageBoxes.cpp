#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace velmora {

namespace {
struct State {
    bool testMode = false;
    QList<MessageBoxes::Shown> shown;
    QString nextSaveAnswer;
    QList<QFileDialog*> dialogs;
    int answerDelayMs = 0;
    QList<QPointer<QObject>> open;       // test mode: the stand-ins of the boxes open now
    QHash<QString, QObject*> errorBoxes; // the open error box of each key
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

void showInformation(QWidget* parent, const QString& text) {
    if (state().testMode) {
        state().shown.append({MessageBoxes::Kind::Information, text, parent});
        if (state().answerDelayMs > 0) {
            QEventLoop loop;
            QObject::connect(openStandIn(), &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return;
    }
    std::unique_ptr<QMessageBox> box(MessageBoxes::build(MessageBoxes::Kind::Information, parent, text));
    box->exec();
}
} // namespace

void MessageBoxes::information(QWidget* parent, const QString& text) {
    showInformation(parent, text);
}

void MessageBoxes::error(QWidget* parent, const QString& text, const QString& key) {
    if (state().errorBoxes.contains(key))
        return;
    QObject* box = nullptr;
    if (state().testMode) {
        state().shown.append({Kind::Error, text, parent});
        if (state().answerDelayMs == 0)
            return;
        box = openStandIn();
    } else {
        // Shown, not run: a modal loop here would hold the handler that raised it, and with it that
        // handler's timer, until the user comes back.
        QMessageBox* dialog = build(Kind::Error, parent, text);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        box = dialog;
    }
    state().errorBoxes.insert(key, box);
    QObject::connect(box, &QObject::destroyed, qApp, [key] { state().errorBoxes.remove(key); });
}

QMessageBox* MessageBoxes::build(Kind kind, QWidget* parent, const QString& text) {
    return new QMessageBox(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                           QApplication::applicationName(), text, QMessageBox::Ok, parent);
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
    const QList<QPointer<QObject>> open = std::exchange(state().open, {});
    for (const QPointer<QObject>& box : open)
        delete box.data();
}

} // namespace velmora
