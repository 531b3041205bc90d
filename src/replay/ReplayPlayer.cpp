// The slide-show player: today's replay, the history replay and the stop request.
#include "base/Clock.h"
#include "base/Delay.h"
#include "base/Errors.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayTab.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

void ReplayTab::Button_1_RPlayClick() {
    play(controls.playToday, Clock::today());
}

void ReplayTab::Button_1_HistoryPalyClick() {
    play(controls.playHistory, controls.day->date());
}

// The stop request is the stop button's disabled state; the player sees it after the current wait.
void ReplayTab::Button_1_StopPlayClick() {
    controls.stop->setEnabled(false);
}

void ReplayTab::play(QPushButton* own, const QDate& day) {
    own->setEnabled(false);
    controls.stop->setEnabled(true);
    // Every way out, a failure included, returns the buttons to idle.
    struct BackToIdle {
        ReplayControls& controls;
        QPushButton* own;
        ~BackToIdle() {
            controls.stop->setEnabled(false);
            own->setEnabled(true);
        }
    } idle{controls, own};

    // The day and the file type are fixed for the whole replay; the station and the speed are read anew
    // at every frame.
    const bool jpeg = stationIsJpeg();
    const QString extension = jpeg ? QStringLiteral(".jpg") : QStringLiteral(".gif");
    if (!FillDayList(day, own))
        return;

    const int frames = controls.images->count();
    for (int i = 0; i < frames; ++i) {
        QCoreApplication::processEvents();
        if (i >= controls.images->count()) // the list was refilled under the running replay
            throw VelmoraError(QStringLiteral("回放列表已改变"));
        showEntry(i, dayFolder(day), extension, jpeg);
        Delay(controls.speed->currentText().toInt() * 100);
        if (!controls.stop->isEnabled()) {
            controls.playToday->setEnabled(true);
            return;
        }
    }
}

} // namespace velmora
