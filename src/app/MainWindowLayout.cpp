// The main window's frame: banner, main tabs, the start page's tabs, bottom bar and status bar.
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Version.h"
#include "quickreport/ChinaMapPage.h"
#include "quickreport/QuickReportChannel.h"
#include "quickreport/QuickReportTab.h"
#include "reference/Pages.h"
#include "alerts/TrayBalloon.h"
#include "live/LiveQuakeController.h"
#include "live/LiveQuakeTab.h"
#include "replay/ReplayTab.h"
#include "stations/StationChannel.h"
#include "feeds/FeedsController.h"
#include "reference/SpaceWeatherChart.h"
#include "stations/StationTab.h"
#include "ui/BuiltWhenShown.h"
#include "ui/ButtonTabStyle.h"
#include "ui/Handlers.h"
#include "ui/Links.h"
#include "ui/OverlayPlacer.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

void MainWindow::buildLayout() {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());

    PageControl1 = tabs("PageControl1");
    PageControl1->addTab(buildQuakePage(), QStringLiteral("全球地震查询"));
    addPageBuiltOnFirstShow("TabSheet27", QStringLiteral("最新地震新闻"), &MainWindow::buildNewsPage);
    addPageBuiltOnFirstShow("TabSheet8", QStringLiteral("辅助参考数据"), &MainWindow::buildReferencePage);
    addPageBuiltOnFirstShow("TabSheet4", QStringLiteral("地震知识学习"), &MainWindow::buildLearningPage);
    addPageBuiltOnFirstShow("TabSheet13", QStringLiteral("更新说明"), &MainWindow::buildUpdateNotesPage);
    connect(PageControl1, &QTabWidget::currentChanged, this, &MainWindow::buildPageOf);
    // The main tabs look like a row of buttons; their style is the tab bar's alone.
    lookLikeButtons(PageControl1->tabBar());
    layout->addWidget(PageControl1, 1);
    layout->addWidget(buildBottomBar());
    setCentralWidget(central);
    buildStatusBar();
    buildTray();
    buildSoundButtons();
    nameControlsForScreenReaders(this);
}

// The "全球地震查询" page: the four monitor tabs, the China map, the replay and the monitor log.
QWidget* MainWindow::buildQuakePage() {
    QWidget* sheet = page("TabSheet2");
    QTabWidget* PageControl3 = tabs("PageControl3");
    // Each tab owns its channel from now on; only the one on view is built now, the others when first shown.
    for (int number = 1; number <= 3; ++number) {
        auto* tab = new StationTab(number);
        showChannel(tab->channel());
        sourced.stations << tab->channel();
        PageControl3->addTab(tab, tab->caption());
        if (number == 1)
            tab->ensureBuilt();
    }
    auto* liveTab = new LiveQuakeTab(feeds);
    connect(liveTab->controller(), &LiveQuakeController::logLine, this, &MainWindow::appendLog);
    connect(liveTab->controller(), &LiveQuakeController::balloonRequested, this,
            [this](const QString& title, const QString& text) { showTrayBalloon(CoolTrayIcon1, title, text, 1, 10); });
    PageControl3->addTab(liveTab, QStringLiteral("实时地震"));
    auto* reports = new QuickReportTab(rightClicks);
    showChannel(reports->channel());
    sourced.reports = reports->channel();
    PageControl3->addTab(reports, QStringLiteral("全球地震信息速报"));
    chinaMapTab = new ChinaMapTab(rightClicks);
    showChannel(chinaMapTab->channel());
    sourced.chinaMap = chinaMapTab->channel();
    PageControl3->addTab(chinaMapTab, QStringLiteral("中国地震动态图"));
    PageControl3->addTab(new ReplayTab, QStringLiteral("地震动态[回放]"));
    PageControl3->addTab(buildLogTab(), QStringLiteral("监控日志"));
    for (auto* tab : PageControl3->findChildren<BuiltWhenShown*>())
        connect(tab, &BuiltWhenShown::contentBuilt, this, [this, tab] { nameControlsForScreenReaders(tab); });
    fill(sheet, PageControl3);
    feedChannelsFrom(*feeds, sourced);
    return sheet;
}

QWidget* MainWindow::buildLogTab() {
    QWidget* sheet = page("TabSheet1");
    QGroupBox* box = group("GroupBox26");
    Memo_MonitorLog = memo("Memo_MonitorLog");
    Memo_MonitorLog->setAccessibleName(QStringLiteral("监控日志"));
    Memo_MonitorLog->setMaximumBlockCount(10'000); // a few thousand lines a day: the oldest go
    fill(box, Memo_MonitorLog);
    fill(sheet, box);
    return sheet;
}

// A main page other than the start page is an empty sheet until its tab is first shown: then it is built,
// wired and filled, which keeps its pictures, texts and widgets out of the start-up.
void MainWindow::addPageBuiltOnFirstShow(const char* sheet, const QString& caption,
                                         void (MainWindow::*build)(QWidget*)) {
    QWidget* page = widgets::page(sheet);
    pagesToBuild.insert(page, build);
    PageControl1->addTab(page, caption);
}

void MainWindow::buildPageOf(int index) {
    QWidget* sheet = PageControl1->widget(index);
    const auto build = pagesToBuild.take(sheet);
    if (!build)
        return;
    (this->*build)(sheet);
    showNewContent(sheet);
    nameControlsForScreenReaders(sheet);
}

void MainWindow::buildNewsPage(QWidget* sheet) {
    velmora::buildNewsPage(sheet, rightClicks);
}

void MainWindow::buildReferencePage(QWidget* sheet) {
    for (Channel* chart : velmora::buildReferencePage(sheet, rightClicks)) {
        showChannel(chart);
        if (auto* spaceWeather = qobject_cast<SpaceWeatherChart*>(chart))
            sourced.charts << spaceWeather;
    }
    feedChannelsFrom(*feeds, sourced);
}

void MainWindow::startTodaysSources() {
    connect(feeds, &FeedsController::logLine, this, &MainWindow::appendLog);
    // The start's refreshes come before the feeds' first answers and find nothing to draw: once every feed
    // has answered, the tabs on today's sources refresh.
    connect(feeds, &FeedsController::firstReadsFinished, this, [this] {
        refreshTabsOnTodaysSources(sourced);
        chinaMapTab->channel()->reportsReady();
    });
    connect(feeds, &FeedsController::sourceHealthChanged, this, [this](Feed feed, HealthState state, HealthState before) {
        const QString notice = sourceStateNotice(feed, before, state, feeds->health(feed).readingFrom);
        if (!notice.isEmpty())
            setStatusText(notice);
    });
    connect(feeds, &FeedsController::readingFromChanged, this, [this, first = true](Feed feed) mutable {
        const QString notice = sourceReadingNotice(feed, feeds->health(feed), first);
        first = false;
        if (!notice.isEmpty())
            setStatusText(notice);
    });
    feeds->start();
}

void MainWindow::buildLearningPage(QWidget* sheet) {
    velmora::buildLearningPage(sheet);
}

void MainWindow::buildUpdateNotesPage(QWidget* sheet) {
    velmora::buildUpdateNotesPage(sheet);
}

QWidget* MainWindow::buildBanner() {
    // The picture keeps its proportions at the left of a black strip as wide as the window, and the version
    // edit stays over the picture's right end however wide the window grows.
    auto* banner = new QWidget;
    banner->setFixedHeight(97);
    banner->setAutoFillBackground(true);
    QPalette black = banner->palette();
    black.setColor(QPalette::Window, Qt::black);
    banner->setPalette(black);
    auto* grid = new QGridLayout(banner);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* Image1 = new PictureView(QStringLiteral("Image1"));
    Image1->setPictureFile(QStringLiteral(":/velmora/banner.png"));
    Image1->setPictureAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Image1->setAccessibleName(QStringLiteral("Velmora 横幅"));
    grid->addWidget(Image1, 0, 0);
    auto* Edit_Ver = new QLineEdit(versionText(), banner);
    Edit_Ver->setObjectName(QStringLiteral("Edit_Ver"));
    Edit_Ver->setFrame(false);
    Edit_Ver->setReadOnly(true);
    QPalette yellowOnBanner = Edit_Ver->palette(); // no style sheet: its engine is not worth loading for one line
    yellowOnBanner.setColor(QPalette::Text, Qt::yellow);
    yellowOnBanner.setColor(QPalette::Base, Qt::transparent);
    Edit_Ver->setPalette(yellowOnBanner);
    Edit_Ver->setFixedSize(Edit_Ver->fontMetrics().horizontalAdvance(Edit_Ver->text()) + 12,
                           Edit_Ver->sizeHint().height());
    Edit_Ver->setAccessibleName(QStringLiteral("版本"));
    const QSize made = Image1->sourceSize();
    auto* placer = new OverlayPlacer(banner, Image1, QRect(QPoint(), made));
    placer->addProportional(Edit_Ver, QPoint(made.width() - Edit_Ver->width(), made.height() - Edit_Ver->height()));
    Edit_Ver->raise();
    onClick(Image1, [this] { openUpdateCheck(); });
    return banner;
}

QWidget* MainWindow::buildBottomBar() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(39);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    QLabel* Label6 = link("Label6", QStringLiteral("相信科学 拒绝谣言 认识地震 全民防震"), "green");
    layout->addWidget(Label6);
    layout->addWidget(link("Label7", QStringLiteral("Zandrel"), "red"));
    layout->addWidget(link("Label20", QStringLiteral("最经典的视频"), "fuchsia"));
    layout->addStretch(1); // the buttons keep to the right edge
    QPushButton* Button11 = button("Button11", QStringLiteral("Kolvex"));
    QPushButton* Button2 = button("Button2", QStringLiteral("检测更新"));
    QPushButton* Button1 = button("Button1", QStringLiteral("最小化"));
    for (QPushButton* control : {Button11, Button2, Button1})
        layout->addWidget(control);

    wireLinks(panel); // Label7, Label20
    onClick(Label6, [this] { openUpdateCheck(); });
    for (QPushButton* control : {Button11, Button2})
        connect(control, &QPushButton::clicked, this, &MainWindow::openUpdateCheck);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::hideToTray);
    return panel;
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(22);
    const QString texts[] = {QStringLiteral("Velmora不是预测软件仅供参考和学习."),
                             QStringLiteral("所有数据均来自网络,仅供参考,不可为权威信息发表"), QString()};
    const QString names[] = {QStringLiteral("状态"), QStringLiteral("声明"), QStringLiteral("时钟")};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(texts[i]);
        statusPanels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        statusPanels[i]->setAccessibleName(names[i]);
    }
    // The status panel takes all the room the others leave: its texts run to a busy text and a clock text.
    // The notice keeps the width of its text, and the clock, at the right edge, the width of a clock text:
    // fixed, so that a new time lays nothing out again, twice a second all day.
    bar->addWidget(statusPanels[0], 1);
    bar->addWidget(statusPanels[1]);
    statusPanels[1]->setFixedWidth(statusPanels[1]->sizeHint().width() + 8);
    bar->addPermanentWidget(statusPanels[2]);
    const QFontMetrics metrics(statusPanels[2]->font());
    statusPanels[2]->setFixedSize(metrics.horizontalAdvance(Clock::clockText(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)))) + 12,
                                  statusPanels[0]->sizeHint().height());
}

// Buttons, check boxes, labels and groups are named by their captions; the controls without one were given
// a short Chinese description where they were made.
void MainWindow::nameControlsForScreenReaders(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->accessibleName().isEmpty())
            continue;
        QString name;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            name = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            name = label->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            name = box->title();
        name = name.trimmed();
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

} // namespace velmora
