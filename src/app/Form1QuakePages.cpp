// The "全球地震查询" page: the four monitor tabs, the China map, the replay and the monitor log.
#include "app/Form1.h"
#include "app/MapOverlays.h"
#include "ui/LazyWebView.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

namespace {

// The names of one monitor tab's shared controls.
struct MonitorTabNames {
    // Each entry names the controls of one tab of the quake page, all read with fromLatin1 except
    // the caption, which is UTF-8 Chinese read with fromUtf8.
    const char* sheet;
    const char* caption;
    const char* topBar;
    const char* refresh;
    const char* periodLabel;
    const char* period;
    const char* periods; // the list's items, separated by spaces
    // Each entry's default is one of its own listed periods: "5" in "3 4 5 10 15", "10" in "5 10
    // 15 20 30", and so on.
    const char* defaultPeriod;
    const char* monitor;
    const char* playSound;
    const char* content;
    const char* timer;
};

// The station tabs' own hidden controls.
struct StationNames {
    const char* map;
    // Chinese UTF-8 read with fromUtf8, unlike the Latin-1 object names beside it.
    const char* accessibleMap;
    const char* mapSize1;
    const char* mapSize2;
    const char* flag;
    const char* imagesCount;
    const char* check;
    const char* showChanges;
};

// Entries 0 to 2 are the three stations and line up with stationNames and station[]; entry 3 is
// the quick report tab.
const MonitorTabNames monitorTabs[4] = {
    {"TabSheet12", "国际地震动态(联合)", "GroupBox5", "Button_1_Refresh", "Label1", "ComboBox_1_RefreshTime",
     "3 4 5 10 15", "5", "CheckBox_1_Monitor", "CheckBox_1_PlaySound", "GroupBox17", "Timer_1_Refresh"},
    {"TabSheet25", "国际地震动态(美国台)", "GroupBox2", "Button_2_Refresh", "Label19", "ComboBox_2_RefreshTime",
     "5 10 15 20 30", "10", "CheckBox_2_Monitor", "CheckBox_2_PlaySound", "GroupBox15", "Timer_2_Refresh"},
    {"TabSheet16", "国际地震动态(欧洲台)", "GroupBox28", "Button_3_Refresh", "Label2", "ComboBox_3_RefreshTime",
     "5 6 7 8 9 10 15 20 30", "5", "CheckBox_3_Monitor", "CheckBox_3_PlaySound", "GroupBox27", "Timer_3_Refresh"},
    {"TabSheet26", "全球地震信息速报", "GroupBox6", "Button_Info_Refresh", "Label4", "ComboBox_Info_RefreshTime",
     "5 6 7 8 9 10", "5", "CheckBox_Info_Monitor", "CheckBox_Info_PlaySound", "GroupBox1", "Timer_Info_Refresh"},
};

// Indexed like the first three monitorTabs entries, by the same index buildStationTab receives.
const StationNames stationNames[3] = {
    {"Image_1_Map", "国际地震动态地图(联合台)", "Edit_1_MapSize1", "Edit_1_MapSize2", "CheckBox_1",
     "ListBox_1_ImagesCount", "Button_1_Check", "CheckBox_1_ShowChanges"},
    {"Image_2_Map", "国际地震动态地图(美国台)", "Edit_2_MapSize1", "Edit_2_MapSize2", "CheckBox_2",
     "ListBox_2_ImagesCount", "Button_2_Check", "CheckBox_2_ShowChanges"},
    {"Image_3_Map", "国际地震动态地图(欧洲台)", "Edit_3_MapSize1", "Edit_3_MapSize2", "CheckBox_3",
     "ListBox_3_ImagesCount", "Button_3_Check", "CheckBox_3_ShowChanges"},
};

// Exactly "刷新周期", nine spaces, then "分钟": periodLabelWithList's left(13) takes the first word plus
// all nine spaces, so changing the spacing means changing that 13.
const QString periodText = QStringLiteral("刷新周期         分钟");

// "刷新周期         分钟" with the period list set into the gap between the two words, so that the bar
// reads as a sentence.
QLabel* periodLabelWithList(const char* objectName, QComboBox* period) {
    QLabel* label = widgets::label(objectName, periodText);
    // As the label's child and outside any layout, the list sits at a fixed position in the
    // label's own coordinates, over the blank run of spaces.
    period->setParent(label);
    period->setAccessibleName(QStringLiteral("刷新周期(分钟)"));
    const QFontMetrics metrics(label->font());
    const int before = metrics.horizontalAdvance(QStringLiteral("刷新周期"));
    // The gap is the width of the nine spaces alone. If a space is 4 pixels wide, the gap is 36,
    // and the list gets x = before + 1 and width 34, one pixel clear of each word.
    const int gap = metrics.horizontalAdvance(periodText.left(13)) - before;
    // std::max keeps the width at least 1 should a font make the spaces narrower than 2 pixels.
    period->setGeometry(before + 1, 0, std::max(gap - 2, 1), 20);
    // The child list is 20 pixels high; without this the label could come out shorter and clip it.
    label->setMinimumHeight(20);
    return label;
}

QStringList items(const char* spaced) {
    // Splits on every single space, so two spaces in a row would give an empty item; the tables
    // use single spaces only.
    return QString::fromLatin1(spaced).split(u' ');
}

} // namespace

QWidget* Form1::buildQuakePage(RightClickFilter* rightClicks) {
    QWidget* sheet = page("TabSheet2");
    PageControl3 = tabs("PageControl3");
    // The order of addTab is the order of the tabs: stations at 0 to 2, then the quick report,
    // China map, replay and log.
    for (int i = 0; i < 3; ++i)
        PageControl3->addTab(buildStationTab(i), QString::fromUtf8(monitorTabs[i].caption));
    PageControl3->addTab(buildQuickReportTab(rightClicks), QString::fromUtf8(monitorTabs[3].caption));
    PageControl3->addTab(buildChinaMapTab(rightClicks), QStringLiteral("中国地震动态图"));
    PageControl3->addTab(buildReplayTab(), QStringLiteral("地震动态[回放]"));
    PageControl3->addTab(buildLogTab(), QStringLiteral("监控日志"));
    fill(sheet, PageControl3);
    return sheet;
}

// The frame the four monitor tabs share: the 39-pixel top bar over the content group.
static QWidget* buildMonitorFrame(const MonitorTabNames& names, MonitorBar& bar, QWidget* timerOwner,
                                  QPushButton* secondButton) {
    QWidget* sheet = page(names.sheet);
    // Fills the bar fields shared by the station and quick report structs; the callers go on to
    // use controls.topBar and controls.content.
    bar.topBar = group(names.topBar);
    bar.topBar->setFixedHeight(39);
    bar.refresh = button(names.refresh, QStringLiteral("刷新"));
    bar.period = dropDown(names.period, items(names.periods), QString::fromLatin1(names.defaultPeriod));
    // Must follow the list's creation, since the label takes the list as its child and places it.
    bar.periodLabel = periodLabelWithList(names.periodLabel, bar.period);
    bar.monitor = checkBox(names.monitor, QStringLiteral("开启监控(网络繁忙时自动停止监控)"), false);
    setTextColour(bar.monitor, Qt::red);
    // Monitoring starts off and the sound alarm starts on for every monitor tab.
    bar.playSound = checkBox(names.playSound, QStringLiteral("发现数据变化立刻发出声音报警"), true);

    auto* barLayout = new QHBoxLayout(bar.topBar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->addWidget(bar.refresh);
    // Only station 0 (the big map button) and the quick report (the China site button) pass a
    // second button; it sits straight after refresh.
    if (secondButton)
        barLayout->addWidget(secondButton);
    barLayout->addSpacing(8);
    barLayout->addWidget(bar.periodLabel);
    barLayout->addSpacing(8);
    barLayout->addWidget(bar.monitor);
    barLayout->addWidget(bar.playSound);
    barLayout->addStretch(1);

    bar.content = group(names.content);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(bar.topBar);
    layout->addWidget(bar.content, 1);

    // Owned by the form, not the sheet, so the timer's lifetime follows the window.
    bar.timer = new QTimer(timerOwner);
    bar.timer->setObjectName(QString::fromLatin1(names.timer));
    bar.timer->setInterval(0); // stopped until monitoring starts
    return sheet;
}

QWidget* Form1::buildStationTab(int index) {
    StationControls& controls = station[index];
    const StationNames& names = stationNames[index];
    // The big map button is made before the frame so buildMonitorFrame can put it next to refresh.
    if (index == 0)
        Button_Button_1_BigMap = button("Button_Button_1_BigMap", QStringLiteral("全屏放大"));
    QWidget* sheet =
        buildMonitorFrame(monitorTabs[index], controls, this, index == 0 ? Button_Button_1_BigMap : nullptr);

    controls.map = new PictureView(QString::fromLatin1(names.map));
    controls.map->setAccessibleName(QString::fromUtf8(names.accessibleMap));
    // Only the first station's map gets the screenshot hint.
    if (index == 0)
        controls.map->setToolTip(QStringLiteral("鼠标右键可以截图."));
    auto* content = new QVBoxLayout(controls.content);
    content->setContentsMargins(2, 14, 2, 2); // the map starts at (2, 14) of its group
    content->addWidget(controls.map);
    // Only stations 0 and 1 get overlays, numbered 1 and 2.
    if (index < 2)
        controls.overlays = buildMapOverlays(index + 1, controls.content);
    controls.map->keepRingsOffOf(controls.overlays);
    // At the bar's right end, where it moves none of the bar's other controls.
    controls.showChanges = checkBox(names.showChanges, QStringLiteral("标出变化"), true);
    // buildMonitorFrame ended the bar with a stretch, so a widget appended now lands past it.
    controls.topBar->layout()->addWidget(controls.showChanges);

    // Parented to the bar but not placed in its layout, these hidden controls take no room.
    controls.mapSize1 = hiddenEdit(names.mapSize1, controls.topBar);
    controls.mapSize2 = hiddenEdit(names.mapSize2, controls.topBar);
    controls.flag = hiddenCheckBox(names.flag, controls.topBar);
    controls.imagesCount = hiddenList(names.imagesCount, controls.topBar);
    controls.check = hiddenButton(names.check, QStringLiteral("验证更新"), controls.topBar);
    return sheet;
}

QWidget* Form1::buildQuickReportTab(RightClickFilter* rightClicks) {
    info.chinaSite = button("Button4", QStringLiteral("中国地震网"));
    QWidget* sheet = buildMonitorFrame(monitorTabs[3], info, this, info.chinaSite);
    // The content group's title doubles as the magnitude note over the list.
    info.content->setTitle(QStringLiteral("显示震级 国内3级以上 国外6级以上"));

    // The page is written in GBK without a charset declaration.
    info.browser = new LazyWebView(QStringLiteral("WebBrowser_Info"), {true, true, true, "GBK"}, rightClicks);
    info.browser->setAccessibleName(QStringLiteral("地震速报列表"));
    // With the stretch below, the extra height goes under the link, which stays just beneath the
    // fixed 440-pixel view.
    info.browser->setFixedHeight(440);
    info.moreRecords = link("Label16", QStringLiteral("更多的地震记录查询"), "green");
    auto* content = new QVBoxLayout(info.content);
    content->setContentsMargins(2, 4, 2, 2);
    content->addWidget(info.browser);
    content->addWidget(info.moreRecords, 0, Qt::AlignRight);
    content->addStretch(1);

    // Hidden memo kept in the content group, out of the layout.
    info.tempHtml = hiddenMemo("Memo_TempHtml", info.content);
    info.mapSize = hiddenEdit("Edit_Info_MapSize", info.topBar);
    info.flag = hiddenCheckBox("CheckBox_Info", info.topBar);
    return sheet;
}

QWidget* Form1::buildChinaMapTab(RightClickFilter* rightClicks) {
    QWidget* sheet = page("TabSheet3");
    QGroupBox* topBar = group("GroupBox20");
    topBar->setFixedHeight(39);
    chinaMap.refresh = button("Button_CEM_Refresh", QStringLiteral("刷新"));
    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->addWidget(chinaMap.refresh);
    barLayout->addStretch(1);

    QGroupBox* content = group("GroupBox19");
    // The same options as the quick report view but with no charset given.
    chinaMap.browser = new LazyWebView(QStringLiteral("WebBrowser2"), {true, true, true, nullptr}, rightClicks);
    chinaMap.browser->setAccessibleName(QStringLiteral("中国地震动态地图"));
    fill(content, chinaMap.browser);
    chinaMap.pageTemplate = hiddenMemo("Memo_WebPageMb", content);
    // A hidden button whose caption is its own object name, so it has an accessible name when the
    // names are filled in.
    chinaMap.loadTemplate = hiddenButton("Button_LoadMb", QStringLiteral("Button_LoadMb"), content);

    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(topBar);
    layout->addWidget(content, 1);
    return sheet;
}

QWidget* Form1::buildReplayTab() {
    QWidget* sheet = page("TabSheet14");
    QGroupBox* topBar = group("GroupBox7");
    topBar->setFixedHeight(39);
    replay.station = dropDown(
        "ComboBoxClass",
        {QStringLiteral("国际地震台-联合台"), QStringLiteral("国际地震台-美国台"), QStringLiteral("国际地震台-欧洲台")},
        QStringLiteral("国际地震台-联合台"));
    replay.station->setAccessibleName(QStringLiteral("请选择地震台"));
    replay.station->setMinimumWidth(replay.station->sizeHint().width()); // station names are never cut
    // Starts at "1" alongside the first station, which the list above preselects.
    replay.stationId = hiddenEdit("Edit_ID", topBar, QStringLiteral("1"));
    replay.speed = dropDown("ComboBox_PlaySD", items("1 2 3 4 5"), QStringLiteral("1"));
    replay.speed->setAccessibleName(QStringLiteral("回放速度"));
    replay.playToday = button("Button_1_RPlay", QStringLiteral("当日回放"));
    replay.listToday = button("Button5", QStringLiteral("刷"));
    replay.listToday->setAccessibleName(QStringLiteral("列出当日地图"));
    replay.day = new QDateEdit;
    replay.day->setObjectName(QStringLiteral("DateTimePicker1"));
    replay.day->setCalendarPopup(true);
    replay.day->setAccessibleName(QStringLiteral("请选择回放日期"));
    replay.playHistory = button("Button_1_HistoryPaly", QStringLiteral("历史回放"));
    replay.listDay = button("Button12", QStringLiteral("刷"));
    replay.listDay->setAccessibleName(QStringLiteral("列出所选日期的地图"));
    replay.stop = button("Button_1_StopPlay", QStringLiteral("停止回放"));
    // Starts disabled.
    replay.stop->setEnabled(false);
    // Both list buttons carry a one-character caption and are kept as 24-pixel squares.
    for (QPushButton* square : {replay.listToday, replay.listDay})
        square->setFixedSize(24, 24);

    auto* barLayout = new QHBoxLayout(topBar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->setSpacing(4);
    barLayout->addWidget(label("Label8", QStringLiteral("请选择地震台:")));
    barLayout->addWidget(replay.station);
    barLayout->addWidget(label("Label9", QStringLiteral("回放速度")));
    barLayout->addWidget(replay.speed);
    barLayout->addWidget(replay.playToday);
    barLayout->addWidget(replay.listToday);
    barLayout->addWidget(label("Label3", QStringLiteral("请选择回放日期")));
    barLayout->addWidget(replay.day);
    barLayout->addWidget(replay.playHistory);
    barLayout->addWidget(replay.listDay);
    barLayout->addWidget(replay.stop);
    barLayout->addStretch(1);

    QGroupBox* content = group("GroupBox3", QStringLiteral("注意:只有开启监控才能使用动态回放功能"));
    replay.picture = new PictureView(QStringLiteral("Image3"));
    replay.picture->setAccessibleName(QStringLiteral("回放地图"));
    // The bar has no room left for a check box, so the switch sits on the map's own menu.
    replay.showChanges = new QAction(QStringLiteral("标出变化"), replay.picture);
    replay.showChanges->setObjectName(QStringLiteral("Action_ShowChanges"));
    replay.showChanges->setCheckable(true);
    // Checked at the start, like the stations' own "标出变化" boxes.
    replay.showChanges->setChecked(true);
    replay.picture->addAction(replay.showChanges);
    // With this policy the picture's right-click menu lists the actions added to it, here the one
    // toggle.
    replay.picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    replay.images = new QListWidget;
    replay.images->setObjectName(QStringLiteral("ListBox_ImagesList"));
    // Narrow fixed width: the list holds only map numbers, and the picture takes the rest of the
    // row.
    replay.images->setFixedWidth(56);
    replay.images->setFrameShape(QFrame::Box);
    replay.images->setFrameShadow(QFrame::Plain);
    replay.images->setToolTip(QStringLiteral("支持键盘上下键"));
    replay.images->setAccessibleName(QStringLiteral("当日地图编号"));
    replay.images->hide(); // shown at its first fill
    // Hidden sort button in the content group, outside its layout.
    replay.sort = hiddenButton("Button_PaiXu", QStringLiteral("Button_PaiXu"), content);
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(2, 4, 2, 2);
    contentLayout->addWidget(replay.picture, 1);
    contentLayout->addWidget(replay.images);

    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(topBar);
    layout->addWidget(content, 1);
    return sheet;
}

QWidget* Form1::buildLogTab() {
    QWidget* sheet = page("TabSheet1");
    QGroupBox* box = group("GroupBox26");
    Memo_MonitorLog = memo("Memo_MonitorLog");
    Memo_MonitorLog->setAccessibleName(QStringLiteral("监控日志"));
    Memo_MonitorLog->setMaximumBlockCount(10'000); // a few thousand lines a day: the oldest go
    fill(box, Memo_MonitorLog);
    // The log sheet holds only the group, and the group holds only the memo, each filling its
    // parent.
    fill(sheet, box);
    return sheet;
}

} // namespace velmora
