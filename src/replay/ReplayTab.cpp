#include "replay/ReplayTab.h"

#include "base/Clock.h"
#include "replay/ReplayPlayer.h"
#include "ui/Handlers.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

ReplayTab::ReplayTab(QWidget* parent) : BuiltWhenShown(parent) {
    setObjectName(QStringLiteral("TabSheet14"));
    replay = new ReplayPlayer(this);
}

void ReplayTab::buildContent() {
    buildControls();
    bindPlayer();
}

void ReplayTab::buildControls() {
    QGroupBox* topBar = group("GroupBox7");
    topBar->setFixedHeight(39);
    c.station = dropDown(
        "ComboBoxClass",
        {QStringLiteral("国际地震台-联合台"), QStringLiteral("国际地震台-美国台"), QStringLiteral("国际地震台-欧洲台")},
        QStringLiteral("国际地震台-联合台"));
    c.station->setAccessibleName(QStringLiteral("请选择地震台"));
    c.station->setMinimumWidth(c.station->sizeHint().width()); // station names are never cut
    c.stationId = hiddenEdit("Edit_ID", topBar, QStringLiteral("1"));
    c.speed = dropDown("ComboBox_PlaySD", QString::fromLatin1("1 2 3 4 5").split(u' '), QStringLiteral("1"));
    c.speed->setAccessibleName(QStringLiteral("回放速度"));
    c.playToday = button("Button_1_RPlay", QStringLiteral("当日回放"));
    c.listToday = button("Button5", QStringLiteral("刷"));
    c.listToday->setAccessibleName(QStringLiteral("列出当日地图"));
    c.listToday->setToolTip(c.listToday->accessibleName()); // one character says little by itself
    c.day = new QDateEdit(Clock::today());
    c.day->setObjectName(QStringLiteral("DateTimePicker1"));
    c.day->setCalendarPopup(true);
    c.day->setAccessibleName(QStringLiteral("请选择回放日期"));
    c.playHistory = button("Button_1_HistoryPaly", QStringLiteral("历史回放"));
    c.listDay = button("Button12", QStringLiteral("刷"));
    c.listDay->setAccessibleName(QStringLiteral("列出所选日期的地图"));
    c.listDay->setToolTip(c.listDay->accessibleName());
    c.stop = button("Button_1_StopPlay", QStringLiteral("停止回放"));
    c.stop->setEnabled(false);
    for (QPushButton* square : {c.listToday, c.listDay})
        square->setFixedSize(24, 24);

    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->setSpacing(4);
    barLayout->addWidget(label("Label8", QStringLiteral("请选择地震台:")));
    barLayout->addWidget(c.station);
    barLayout->addWidget(label("Label9", QStringLiteral("回放速度")));
    barLayout->addWidget(c.speed);
    barLayout->addWidget(c.playToday);
    barLayout->addWidget(c.listToday);
    barLayout->addWidget(label("Label3", QStringLiteral("请选择回放日期")));
    barLayout->addWidget(c.day);
    barLayout->addWidget(c.playHistory);
    barLayout->addWidget(c.listDay);
    barLayout->addWidget(c.stop);
    barLayout->addStretch(1);

    QGroupBox* content = group("GroupBox3", QStringLiteral("注意:只有开启监控才能使用动态回放功能"));
    c.picture = new PictureView(QStringLiteral("Image3"));
    c.picture->setAccessibleName(QStringLiteral("回放地图"));
    // The bar has no room left for a check box, so the switch sits on the map's own menu.
    c.showChanges = new QAction(QStringLiteral("标出变化"), c.picture);
    c.showChanges->setObjectName(QStringLiteral("Action_ShowChanges"));
    c.showChanges->setCheckable(true);
    c.showChanges->setChecked(true);
    c.picture->addAction(c.showChanges);
    c.picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    c.images = new QListWidget;
    c.images->setObjectName(QStringLiteral("ListBox_ImagesList"));
    c.images->setFixedWidth(56);
    c.images->setFrameShape(QFrame::Box);
    c.images->setFrameShadow(QFrame::Plain);
    c.images->setToolTip(QStringLiteral("支持键盘上下键"));
    c.images->setAccessibleName(QStringLiteral("当日地图编号"));
    c.images->hide(); // shown at its first fill
    c.sort = hiddenButton("Button_PaiXu", QStringLiteral("Button_PaiXu"), content);
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(2, 4, 2, 2);
    contentLayout->addWidget(c.picture, 1);
    contentLayout->addWidget(c.images);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(topBar);
    layout->addWidget(content, 1);
}

void ReplayTab::bindPlayer() {
    ReplayPlayer* player = replay;
    const auto onClick = [this](QPushButton* control, auto handler) {
        onSignal(control, &QPushButton::clicked, this, handler);
    };
    connect(c.station, &QComboBox::currentIndexChanged, player, &ReplayPlayer::chooseStation);
    connect(player, &ReplayPlayer::stationChosen, c.stationId,
            [this](int number) { c.stationId->setText(QString::number(number)); });
    connect(c.speed, &QComboBox::currentTextChanged, player, [player](const QString& text) { player->setSpeed(text.toInt()); });
    player->setSpeed(c.speed->currentText().toInt());
    onClick(c.listToday, [player] { player->listDay(Clock::today()); });
    onClick(c.listDay, [this, player] { player->listDay(c.day->date()); });
    onClick(c.sort, [player] { player->sortEntries(); });
    onClick(c.playToday, [this] { playDay(c.playToday, Clock::today()); });
    onClick(c.playHistory, [this] { playDay(c.playHistory, c.day->date()); });
    onClick(c.stop, [player] { player->stop(); });
    // A selection by mouse or by the arrow keys shows the entry's map.
    onSignal(c.images, &QListWidget::itemSelectionChanged, this, [this] { showSelectedEntry(); });
    connect(player, &ReplayPlayer::entriesListed, this, &ReplayTab::showEntries);
    connect(player, &ReplayPlayer::mapReady, c.picture,
            [this](const QImage& map, const QList<QRect>& changes) { c.picture->setPicture(map, changes); });
    connect(player, &ReplayPlayer::playingChanged, this, &ReplayTab::showPlaying);
    PictureView* picture = c.picture;
    connect(c.showChanges, &QAction::toggled, picture, [picture](bool shown) { picture->setChangesShown(shown); });
}

void ReplayTab::showEntries(const QStringList& entries) {
    const QSignalBlocker quiet(c.images); // a new list selects nothing
    c.images->clear();
    c.images->show();
    c.images->addItems(entries);
    if (!replay->isPlaying())
        showPlaying(false); // a listing that found no day leaves the players ready
}

void ReplayTab::showSelectedEntry() {
    const QListWidgetItem* selected = c.images->currentItem();
    if (selected && selected->isSelected())
        replay->showEntry(c.images->row(selected), c.day->date());
}

void ReplayTab::playDay(QPushButton* button, const QDate& day) {
    playingButton = button;
    replay->play(day);
}

void ReplayTab::showPlaying(bool playing) {
    c.stop->setEnabled(playing);
    if (!playing) {
        c.playToday->setEnabled(true);
        c.playHistory->setEnabled(true);
    } else if (playingButton) {
        playingButton->setEnabled(false);
    }
}

} // namespace velmora
