// The main window's frame: banner, main tabs, bottom bar, status bar and the non-visual components.
#include "app/Form1.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

void Form1::buildLayout(RightClickFilter* rightClicks) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());

    PageControl1 = tabs("PageControl1");
    PageControl1->addTab(buildQuakePage(rightClicks), QStringLiteral("全球地震查询"));
    addPageBuiltOnFirstShow("TabSheet27", QStringLiteral("最新地震新闻"), &Form1::buildNewsPage);
    addPageBuiltOnFirstShow("TabSheet8", QStringLiteral("辅助参考数据"), &Form1::buildReferencePage);
    addPageBuiltOnFirstShow("TabSheet4", QStringLiteral("地震知识学习"), &Form1::buildLearningPage);
    addPageBuiltOnFirstShow("TabSheet13", QStringLiteral("更新说明"), &Form1::buildUpdateNotesPage);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Form1::buildPageOf);
    // The main tabs look like a row of buttons. The sheet styles the tab bar alone: over the whole tab tree
    // it would restyle every widget on the pages.
    PageControl1->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid #8f8f8f; border-radius: 3px; padding: 4px 10px; margin: 2px 2px 0 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dcdad0); }"
        "QTabBar::tab:selected { background: #c9d9ef; border-color: #4f6f9f; }"));
    layout->addWidget(PageControl1, 1);
    layout->addWidget(buildBottomBar());
    setCentralWidget(central);
    buildStatusBar();
    buildComponents();
    nameControlsForScreenReaders(this);
}

void Form1::addPageBuiltOnFirstShow(const char* sheet, const QString& caption, void (Form1::*build)(QWidget*)) {
    QWidget* page = widgets::page(sheet);
    pagesToBuild.insert(page, build);
    PageControl1->addTab(page, caption);
}

void Form1::buildPageOf(int index) {
    QWidget* sheet = PageControl1->widget(index);
    const auto build = pagesToBuild.take(sheet);
    if (!build)
        return;
    (this->*build)(sheet);
    sheet->layout()->activate(); // the content shows at its final size, pictures decode at it
    // Added to a sheet already shown, the content would otherwise show only on a later turn of the event
    // loop, after the empty sheet was painted.
    for (QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            child->show();
    nameControlsForScreenReaders(sheet);
}

QWidget* Form1::buildBanner() {
    // The version edit lies over the right end of the banner picture: both in one grid cell.
    auto* banner = new QWidget;
    banner->setFixedHeight(97);
    auto* grid = new QGridLayout(banner);
    grid->setContentsMargins(0, 0, 0, 0);
    Image1 = new PictureView(QStringLiteral("Image1"));
    Image1->setPicture(QImage(QStringLiteral(":/velmora/banner.jpg")));
    Image1->setAccessibleName(QStringLiteral("Velmora 横幅"));
    Edit_Ver = new QLineEdit(QStringLiteral("Ver 1.20.20110320"));
    Edit_Ver->setObjectName(QStringLiteral("Edit_Ver"));
    Edit_Ver->setFrame(false);
    Edit_Ver->setReadOnly(true);
    Edit_Ver->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    Edit_Ver->setFixedWidth(Edit_Ver->fontMetrics().horizontalAdvance(Edit_Ver->text()) + 12);
    Edit_Ver->setAccessibleName(QStringLiteral("版本"));
    grid->addWidget(Image1, 0, 0);
    grid->addWidget(Edit_Ver, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return banner;
}

QWidget* Form1::buildBottomBar() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(39);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    Label6 = link("Label6", QStringLiteral("相信科学 拒绝谣言 认识地震 全民防震"), "green");
    Label7 = link("Label7", QStringLiteral("Zandrel"), "red");
    Label20 = link("Label20", QStringLiteral("最经典的视频"), "fuchsia");
    Button11 = button("Button11", QStringLiteral("Kolvex"));
    Button2 = button("Button2", QStringLiteral("检测更新"));
    Button1 = button("Button1", QStringLiteral("最小化"));
    for (QWidget* control :
         {static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label20)})
        layout->addWidget(control);
    layout->addStretch(1); // the buttons keep to the right edge
    for (QPushButton* control : {Button11, Button2, Button1})
        layout->addWidget(control);
    return panel;
}

void Form1::buildStatusBar() {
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
        if (i < 2)
            statusPanels[i]->setFixedWidth(300);
        bar->addWidget(statusPanels[i]);
    }
    // A fixed size keeps a new time from laying out the bar again, twice a second all day: the clock panel
    // takes what the window's design width leaves it, reaching to the right edge.
    statusPanels[2]->setFixedSize(843 - 2 * 300 - 40, statusPanels[0]->sizeHint().height());
}

void Form1::buildComponents() {
    Timer_SysTem = new QTimer(this);
    Timer_SysTem->setObjectName(QStringLiteral("Timer_SysTem"));
    Timer_SysTem->setInterval(500);

    menus.trayMenu = new QMenu(this);
    menus.trayMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto addItem = [](QMenu* menu, const char* name, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    menus.aboutMe = addItem(menus.trayMenu, "Aboutme", QStringLiteral("检测更新"));
    menus.trayMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    menus.showMe = addItem(menus.trayMenu, "ShowME", QStringLiteral("显示窗口"));
    menus.hideMe = addItem(menus.trayMenu, "HideME", QStringLiteral("隐藏窗口"));
    menus.trayMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    menus.closeMe = addItem(menus.trayMenu, "CloseMe", QStringLiteral("退出程序"));
    menus.pictureMenu = new QMenu(this);
    menus.pictureMenu->setObjectName(QStringLiteral("PopupMenu_JieTu"));
    menus.saveAs = addItem(menus.pictureMenu, "N3", QStringLiteral("图片另存为"));

    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->setContextMenu(menus.trayMenu);

    const char* soundNames[] = {"Button_PlaySound1", "Button_PlaySound2", "Button_PlaySound3"};
    for (int i = 0; i < 3; ++i)
        sounds.station[i] = hiddenButton(soundNames[i], QStringLiteral("播放声音%1").arg(i + 1), centralWidget());
    sounds.quickReport = hiddenButton("Button_PlaySoundinfo", QStringLiteral("播放声音info"), centralWidget());
}

// Made when first needed: a file dialog is costly to build and most runs never save a picture.
QFileDialog* Form1::savePictureDialog() {
    if (!SavePictureDialog1) {
        SavePictureDialog1 = new QFileDialog(this, QStringLiteral("图片另存为"));
        SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
        SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
    }
    return SavePictureDialog1;
}

// Buttons, check boxes, labels and groups are named by their captions; the controls without one were given
// a short Chinese description where they were made.
void Form1::nameControlsForScreenReaders(QWidget* root) {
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
