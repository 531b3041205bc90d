/*
 * Builds and runs one station's tab for station 1, 2 or 3, taking every object name from a table
 * indexed by the station number. The constructor makes the channel at once. The controls come
 * later, when BuiltWhenShown calls buildContent, which builds them, binds them to the channel and,
 * for station 1 only, adds the big-map button and the right-click picture menu. From then on, the
 * channel's stateChanged and mapReady signals drive the hidden edits, the check box and the map,
 * whose overlays are made once, before the first picture is set.
 */
#include "stations/StationTab.h"

#include "alerts/ChannelBinding.h"
#include "stations/BigMapWindow.h"
#include "stations/MapOverlays.h"
#include "stations/PictureSaving.h"
#include "stations/StationChannel.h"
#include "ui/MonitorBar.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

namespace {

// The names of one tab's controls; the bar entry goes to buildMonitorBar as it stands.
struct StationTabNames {
    const char* sheet;
    const char* caption;
    MonitorBarNames bar;
    const char* map;
    const char* accessibleMap;
    const char* mapSize1;
    const char* mapSize2;
    const char* flag;
    const char* imagesCount;
    const char* check;
    const char* showChanges;
};

// clang-format off
const StationTabNames names[3] = {
    {"TabSheet12", "国际地震动态(联合)",
     {"GroupBox5", "Button_1_Refresh", "Label1", "ComboBox_1_RefreshTime", "3 4 5 10 15", "5", "CheckBox_1_Monitor",
      "CheckBox_1_PlaySound", "GroupBox17"},
     "Image_1_Map", "国际地震动态地图(联合台)", "Edit_1_MapSize1", "Edit_1_MapSize2", "CheckBox_1",
     "ListBox_1_ImagesCount", "Button_1_Check", "CheckBox_1_ShowChanges"},
    {"TabSheet25", "国际地震动态(美国台)",
     {"GroupBox2", "Button_2_Refresh", "Label19", "ComboBox_2_RefreshTime", "5 10 15 20 30", "10", "CheckBox_2_Monitor",
      "CheckBox_2_PlaySound", "GroupBox15"},
     "Image_2_Map", "国际地震动态地图(美国台)", "Edit_2_MapSize1", "Edit_2_MapSize2", "CheckBox_2",
     "ListBox_2_ImagesCount", "Button_2_Check", "CheckBox_2_ShowChanges"},
    {"TabSheet16", "国际地震动态(欧洲台)",
     {"GroupBox28", "Button_3_Refresh", "Label2", "ComboBox_3_RefreshTime", "5 6 7 8 9 10 15 20 30", "5",
      "CheckBox_3_Monitor", "CheckBox_3_PlaySound", "GroupBox27"},
     "Image_3_Map", "国际地震动态地图(欧洲台)", "Edit_3_MapSize1", "Edit_3_MapSize2", "CheckBox_3",
     "ListBox_3_ImagesCount", "Button_3_Check", "CheckBox_3_ShowChanges"},
};
// clang-format on

} // namespace

// The number must be 1 to 3, since every lookup reads names[number - 1]. The channel exists before
// any control, so an unbuilt tab still runs.
StationTab::StationTab(int number, QWidget* parent) : BuiltWhenShown(parent), number(number) {
    setObjectName(QString::fromLatin1(names[number - 1].sheet));
    stationChannel = new StationChannel(stationConstants(number), this);
}

// The controls must come first: bindChannel and buildPictureMenu both read the members of c that
// buildControls fills.
void StationTab::buildContent() {
    buildControls();
    bindChannel();
    if (number == 1)
        buildPictureMenu();
}

// The window is made with no parent, so Qt's parent deletion never reaches it.
StationTab::~StationTab() {
    delete bigMapWindow; // a window of its own
}

QString StationTab::caption() const {
    return QString::fromUtf8(names[number - 1].caption);
}

// The big-map button is made before the bar so that buildMonitorBar can place it; stations 2 and 3
// pass a null pointer.
void StationTab::buildControls() {
    const StationTabNames& n = names[number - 1];
    if (number == 1)
        c.bigMap = button("Button_Button_1_BigMap", QStringLiteral("全屏放大"));
    const MonitorBar bar = buildMonitorBar(this, n.bar, c.bigMap);
    bindMonitorBar(bar, *stationChannel);

    c.map = new PictureView(QString::fromLatin1(n.map));
    c.map->setAccessibleName(QString::fromUtf8(n.accessibleMap));
    if (number == 1)
        c.map->setToolTip(QStringLiteral("鼠标右键可以截图."));
    auto* content = new QVBoxLayout(bar.content);
    content->setContentsMargins(2, 14, 2, 2); // the map starts at (2, 14) of its group
    content->addWidget(c.map);
    // At the bar's right end, where it moves none of the bar's other controls.
    c.showChanges = checkBox(n.showChanges, QStringLiteral("标出变化"), true);
    bar.topBar->layout()->addWidget(c.showChanges);

    // These sit on the top bar only to have a parent; they show values but are never seen.
    c.mapSize1 = hiddenEdit(n.mapSize1, bar.topBar);
    c.mapSize2 = hiddenEdit(n.mapSize2, bar.topBar);
    c.flag = hiddenCheckBox(n.flag, bar.topBar);
    c.imagesCount = hiddenList(n.imagesCount, bar.topBar);
    c.check = hiddenButton(n.check, QStringLiteral("验证更新"), bar.topBar);
}

// ensureBuilt makes c.map exist before its parent is used. The flag keeps this to a single pass,
// so station 3, which gets no overlays, still calls keepRingsOffOf only once, with an empty list.
QList<QWidget*> StationTab::mapOverlays() {
    ensureBuilt();
    if (!c.overlaysMade) {
        c.overlaysMade = true;
        if (number < 3)
            c.overlays = buildMapOverlays(number, c.map->parentWidget(), c.map);
        c.map->keepRingsOffOf(c.overlays);
    }
    return c.overlays;
}

void StationTab::showMap(const QImage& map, const QList<QRect>& changes) {
    const QList<QWidget*> overlays = mapOverlays(); // before the picture, whose change places them over it
    c.map->setPicture(map, changes);
    // The overlays stay hidden until a map arrives, and each new map shows them again.
    for (QWidget* overlay : overlays)
        overlay->setVisible(true);
}

// The controls show the channel's state as it is now, and follow it from then on.
void StationTab::bindChannel() {
    // A copy of the pointer, so the lambdas capture the channel itself, not this.
    StationChannel* channel = stationChannel;
    onSignal(c.check, &QPushButton::clicked, channel, [channel] { channel->verify(); }, channel->errors());
    const auto showState = [this](const StationState& state) {
        c.mapSize1->setText(state.current);
        c.mapSize2->setText(state.archived);
        c.flag->setChecked(state.armed);
    };
    // The current state is shown once now, then followed, so a tab built late still shows what the
    // channel gathered while it was unbuilt.
    showState(channel->state());
    connect(channel, &StationChannel::stateChanged, this, showState);
    // A map that arrived before the tab was built is shown now; a null image means none has come
    // yet.
    if (!channel->latestMap().isNull())
        showMap(channel->latestMap(), channel->latestChanges());
    connect(channel, &StationChannel::mapReady, this, &StationTab::showMap);
    PictureView* map = c.map;
    // The map is the connection's context, so the link ends when the map is destroyed.
    connect(c.showChanges, &QCheckBox::toggled, map, [map](bool shown) { map->setChangesShown(shown); });
    if (c.bigMap)
        connect(c.bigMap, &QPushButton::clicked, this, &StationTab::showBigMap);
}

// Only station 1's map has the picture menu.
void StationTab::buildPictureMenu() {
    c.pictureMenu = new QMenu(this);
    c.pictureMenu->setObjectName(QStringLiteral("PopupMenu_JieTu"));
    QAction* saveAs = c.pictureMenu->addAction(QStringLiteral("图片另存为"));
    saveAs->setObjectName(QStringLiteral("N3"));
    // With this policy, a right click emits customContextMenuRequested with a point in the map's
    // own coordinates, which mapToGlobal turns into screen coordinates for popup.
    c.map->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c.map, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { c.pictureMenu->popup(c.map->mapToGlobal(at)); });
    onSignal(saveAs, &QAction::triggered, this, [this] { saveMapPicture(); });
}

void StationTab::showBigMap() {
    // One window is made and reused by every later click.
    if (!bigMapWindow)
        bigMapWindow = new BigMapWindow;
    bigMapWindow->showInFront();
}

void StationTab::saveMapPicture() {
    // The dialog is made once and kept, so a later save reuses it. Its starting folder is the
    // Pictures location, or the home folder when that location is empty or does not exist.
    if (!savePictureDialog) {
        savePictureDialog = new QFileDialog(window(), QStringLiteral("图片另存为"));
        savePictureDialog->setObjectName(QStringLiteral("SavePictureDialog1"));
        savePictureDialog->setAcceptMode(QFileDialog::AcceptSave);
        // Where a person keeps pictures, not the program's data folder.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        savePictureDialog->setDirectory(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
    }
    saveMapPictureAs(c.map, window(), savePictureDialog);
}

} // namespace velmora
