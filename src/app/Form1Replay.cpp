// The replay tab's wiring: station choice, day lists, selection, the players and the stop button.
#include "app/Form1.h"
#include "ui/Handlers.h"
#include "ui/PictureView.h"
#include "replay/ReplayTab.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace velmora {

void Form1::wireReplayHandlers() {
    auto* tab = new ReplayTab(replay, *this, this);
    replayTab = tab;
    onSignal(replay.station, &QComboBox::currentTextChanged, tab, [tab] { tab->ComboBoxClassChange(); });
    onSignal(replay.listToday, &QPushButton::clicked, tab, [tab] { tab->Button5Click(); });
    onSignal(replay.listDay, &QPushButton::clicked, tab, [tab] { tab->Button12Click(); });
    onSignal(replay.sort, &QPushButton::clicked, tab, [tab] { tab->Button_PaiXuClick(); });
    // A selection by mouse or by the arrow keys shows the entry's map.
    onSignal(replay.images, &QListWidget::itemSelectionChanged, tab, [tab] { tab->ListBox_ImagesListClick(); });
    onSignal(replay.playToday, &QPushButton::clicked, tab, [tab] { tab->Button_1_RPlayClick(); });
    onSignal(replay.playHistory, &QPushButton::clicked, tab, [tab] { tab->Button_1_HistoryPalyClick(); });
    onSignal(replay.stop, &QPushButton::clicked, tab, [tab] { tab->Button_1_StopPlayClick(); });
    PictureView* picture = replay.picture;
    connect(replay.showChanges, &QAction::toggled, picture, [picture](bool shown) { picture->setChangesShown(shown); });
}

} // namespace velmora
