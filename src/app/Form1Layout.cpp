// The widget tree of the main window, one function a region or page.
#include "app/Form1.h"
#include "app/LazyWebView.h"
#include "app/PictureView.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
QString name(const char* objectName) {
    return QString::fromLatin1(objectName);
}

QWidget* page(const char* objectName) {
    auto* widget = new QWidget;
    widget->setObjectName(name(objectName));
    return widget;
}

QTabWidget* tabs(const char* objectName) {
    auto* widget = new QTabWidget;
    widget->setObjectName(name(objectName));
    return widget;
}

QVBoxLayout* fill(QWidget* parent, QWidget* child) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(child);
    return layout;
}

QPlainTextEdit* memo(const char* objectName) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name(objectName));
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::Box);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}
} // namespace

void Form1::buildLayout(RightClickFilter* rightClicks) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBanner());

    PageControl1 = tabs("PageControl1");
    PageControl1->addTab(buildQuakePage(rightClicks), QStringLiteral("全球地震查询"));
    PageControl1->addTab(buildNewsPage(rightClicks), QStringLiteral("最新地震新闻"));
    PageControl1->addTab(buildReferencePage(rightClicks), QStringLiteral("辅助参考数据"));
    PageControl1->addTab(buildLearningPage(), QStringLiteral("地震知识学习"));
    PageControl1->addTab(buildUpdateNotesPage(), QStringLiteral("更新说明"));
    layout->addWidget(PageControl1, 1);
    layout->addWidget(buildBottomBar());
    setCentralWidget(central);
    buildStatusBar();
}

QWidget* Form1::buildBanner() {
    // The version edit lies over the right end of the banner picture: both in one grid cell.
    auto* banner = new QWidget;
    banner->setFixedHeight(97);
    auto* grid = new QGridLayout(banner);
    grid->setContentsMargins(0, 0, 0, 0);
    Image1 = new PictureView(name("Image1"));
    Image1->setStyleSheet(QStringLiteral("background: black;"));
    Edit_Ver = new QLineEdit(QStringLiteral("Ver 1.20.20110320"));
    Edit_Ver->setObjectName(name("Edit_Ver"));
    Edit_Ver->setFrame(false);
    Edit_Ver->setReadOnly(true);
    Edit_Ver->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    Edit_Ver->setFixedWidth(130);
    grid->addWidget(Image1, 0, 0);
    grid->addWidget(Edit_Ver, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return banner;
}

QWidget* Form1::buildBottomBar() {
    auto* panel = new QWidget;
    panel->setObjectName(name("Panel1"));
    panel->setFixedHeight(39);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    const struct {
        const char* objectName;
        const char* text;
        const char* colour;
    } links[] = {{"Label6", "相信科学 拒绝谣言 认识地震 全民防震", "green"},
                 {"Label7", "Zandrel", "red"},
                 {"Label20", "最经典的视频", "fuchsia"}};
    for (const auto& link : links) {
        auto* label = new QLabel(QString::fromUtf8(link.text));
        label->setObjectName(name(link.objectName));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(link.colour)));
        label->setCursor(Qt::PointingHandCursor);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    const struct {
        const char* objectName;
        const char* text;
    } buttons[] = {{"Button11", "Kolvex"}, {"Button2", "检测更新"}, {"Button1", "最小化"}};
    for (const auto& button : buttons) {
        auto* control = new QPushButton(QString::fromUtf8(button.text));
        control->setObjectName(name(button.objectName));
        layout->addWidget(control);
    }
    return panel;
}

void Form1::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(name("StatusBar1"));
    bar->setSizeGripEnabled(true);
    const char* texts[] = {"Velmora不是预测软件仅供参考和学习.", "所有数据均来自网络,仅供参考,不可为权威信息发表", ""};
    for (int i = 0; i < 3; ++i) {
        statusPanels[i] = new QLabel(QString::fromUtf8(texts[i]));
        statusPanels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        if (i < 2)
            statusPanels[i]->setFixedWidth(300);
        bar->addWidget(statusPanels[i], i == 2 ? 1 : 0);
    }
}

QWidget* Form1::buildQuakePage(RightClickFilter* rightClicks) {
    QWidget* sheet = page("TabSheet2");
    PageControl3 = tabs("PageControl3");
    PageControl3->addTab(page("TabSheet12"), QStringLiteral("国际地震动态(联合)"));
    PageControl3->addTab(page("TabSheet25"), QStringLiteral("国际地震动态(美国台)"));
    PageControl3->addTab(page("TabSheet16"), QStringLiteral("国际地震动态(欧洲台)"));

    QWidget* info = page("TabSheet26");
    WebBrowser_Info = new LazyWebView(name("WebBrowser_Info"), {true, true}, rightClicks);
    fill(info, WebBrowser_Info);
    PageControl3->addTab(info, QStringLiteral("全球地震信息速报"));

    QWidget* chinaMap = page("TabSheet3");
    WebBrowser2 = new LazyWebView(name("WebBrowser2"), {true, true}, rightClicks);
    QVBoxLayout* chinaLayout = fill(chinaMap, WebBrowser2);
    Memo_WebPageMb = memo("Memo_WebPageMb");
    Memo_WebPageMb->hide();
    chinaLayout->addWidget(Memo_WebPageMb);
    PageControl3->addTab(chinaMap, QStringLiteral("中国地震动态图"));

    QWidget* replay = page("TabSheet14");
    DateTimePicker1 = new QDateEdit;
    DateTimePicker1->setObjectName(name("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    auto* replayLayout = new QVBoxLayout(replay);
    replayLayout->addWidget(DateTimePicker1, 0, Qt::AlignLeft);
    replayLayout->addStretch(1);
    PageControl3->addTab(replay, QStringLiteral("地震动态[回放]"));

    QWidget* log = page("TabSheet1");
    Memo_MonitorLog = memo("Memo_MonitorLog");
    fill(log, Memo_MonitorLog);
    PageControl3->addTab(log, QStringLiteral("监控日志"));

    fill(sheet, PageControl3);
    return sheet;
}

QWidget* Form1::buildNewsPage(RightClickFilter* rightClicks) {
    QWidget* sheet = page("TabSheet27");
    WebBrowser1 = new LazyWebView(name("WebBrowser1"), {false, false}, rightClicks);
    fill(sheet, WebBrowser1);
    return sheet;
}

QWidget* Form1::buildReferencePage(RightClickFilter* rightClicks) {
    QWidget* sheet = page("TabSheet8");
    auto* group = new QGroupBox;
    group->setObjectName(name("GroupBox11"));
    PageControl5 = tabs("PageControl5");
    const struct {
        const char* sheet;
        const char* caption;
        const char* image;
        PictureView** view;
    } charts[] = {{"TabSheet22", "地球地磁", "Image_DiCi", &Image_DiCi},
                  {"TabSheet23", "太阳黑子", "Image_HeiZi", &Image_HeiZi},
                  {"TabSheet24", "太阳活动水平", "Image_FuShe", &Image_FuShe}};
    for (const auto& chart : charts) {
        QWidget* chartPage = page(chart.sheet);
        *chart.view = new PictureView(name(chart.image));
        fill(chartPage, *chart.view);
        PageControl5->addTab(chartPage, QString::fromUtf8(chart.caption));
    }
    QWidget* weather = page("TabSheet11");
    WebBrowser3 = new LazyWebView(name("WebBrowser3"), {true, true}, rightClicks);
    fill(weather, WebBrowser3);
    PageControl5->addTab(weather, QStringLiteral("天气数据查询"));
    fill(group, PageControl5);
    fill(sheet, group);
    return sheet;
}

QWidget* Form1::buildLearningPage() {
    QWidget* sheet = page("TabSheet4");
    auto* group = new QGroupBox;
    group->setObjectName(name("GroupBox4"));
    PageControl2 = tabs("PageControl2");
    const struct {
        const char* sheet;
        const char* caption;
    } pages[] = {{"TabSheet15", "地震简介"},        {"TabSheet5", "地震前兆"},
                 {"TabSheet17", "地震自救"},        {"TabSheet6", "地震烈度查询"},
                 {"TabSheet18", "全球地震带分布"},  {"TabSheet7", "全球板块构造图"},
                 {"TabSheet9", "全球板块构造运动"}, {"TabSheet10", "世界火山和地震带分布"}};
    for (const auto& learning : pages)
        PageControl2->addTab(page(learning.sheet), QString::fromUtf8(learning.caption));
    fill(group, PageControl2);
    fill(sheet, group);
    return sheet;
}

QWidget* Form1::buildUpdateNotesPage() {
    return page("TabSheet13");
}

} // namespace velmora
