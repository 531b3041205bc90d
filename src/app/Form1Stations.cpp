// The station monitors' wiring: each channel's refresh, verification, switch and timer, the enlarged map and
// the map's picture menu.
#include "app/Form1.h"
#include "ui/Handlers.h"
#include "ui/PictureView.h"
#include "reference/PictureSaving.h"
#include "stations/Form2.h"
#include "stations/StationChannel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace velmora {

void Form1::wireStationHandlers() {
    for (int i = 0; i < 3; ++i) {
        StationControls& controls = station[i];
        auto* channel = new StationChannel(stationConstants(i + 1), controls, *this, this);
        stationChannels[i] = channel;
        channel->setObjectName(QStringLiteral("StationChannel%1").arg(i + 1)); // for tests that watch its state
        // Every handler of the channel reports its errors to the channel's own box and log.
        const auto on = [channel, errors = channel->errors()](auto* sender, auto signal,
                                                              void (StationChannel::*handler)()) {
            onSignal(
                sender, signal, channel, [channel, handler] { (channel->*handler)(); }, errors);
        };
        // Button_N_RefreshClick, Button_N_CheckClick, CheckBox_N_MonitorClick and Timer_N_RefreshTimer.
        on(controls.refresh, &QPushButton::clicked, &StationChannel::refresh);
        on(controls.check, &QPushButton::clicked, &StationChannel::verify);
        on(controls.monitor, &QCheckBox::toggled, &StationChannel::monitorChanged);
        on(controls.timer, &QTimer::timeout, &StationChannel::timerTick);
        PictureView* map = controls.map;
        connect(controls.showChanges, &QCheckBox::toggled, map, [map](bool shown) { map->setChangesShown(shown); });
    }

    bigMap = new Form2; // a window of its own, hidden until asked for
    onSignal(Button_Button_1_BigMap, &QPushButton::clicked, this, [this] { Button_Button_1_BigMapClick(); });

    // Only station 1's map has the picture menu.
    PictureView* map = station[0].map;
    map->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(map, &QWidget::customContextMenuRequested, this,
            [this, map](const QPoint& at) { menus.pictureMenu->popup(map->mapToGlobal(at)); });
    onSignal(menus.saveAs, &QAction::triggered, this, [this] { N3Click(); });
}

void Form1::Button_Button_1_BigMapClick() {
    bigMap->showInFront();
}

void Form1::N3Click() {
    saveMapPictureAs(station[0].map, this, savePictureDialog());
}

} // namespace velmora
