// The main window as it opens: every named control's kind, caption, items, default, visibility and enabled
// state; the tab pages in order; the hidden working controls; the overlays over the maps; the look.
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "support/GuiFixture.h"
#include "ui/LazyWebView.h"
#include "ui/PictureView.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::GuiFixture;
using velmora::test::MonitorTab;

namespace {
// Values for the state column of controls(). A Shown row wants the control neither hidden nor
// disabled. A Hidden row still wants it enabled, and a Disabled row still wants it not hidden,
// because controls() compares the two flags separately.
enum State { Shown = 0, Hidden = 1, Disabled = 2 };

// Splits on '|', so "3|4|5" gives three items. An empty input would give a list of one empty
// string, which is why the callers test the text for emptiness before calling this.
QStringList spaced(const char* items) {
    return QString::fromUtf8(items).split(u'|');
}

// The caption of a control, by kind: the text of any button (check boxes included, as
// QAbstractButton comes first), of a label or a line edit, or a group box's title. Any other kind
// gives an empty string, which controls() never compares because it skips rows with no text.
QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->title();
    return {};
}
} // namespace

// One window is built once in initTestCase and shared by every test function. A test that changes
// the current tab, the window size, the overlays or the pictures puts the tabs and size back
// before it returns, so later tests see the window as it opened.
class TestWindowLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    // Points into the window owned by gui. It is cleared in cleanupTestCase before gui is
    // released, so it never outlives the window.
    MainWindow* form = nullptr;
    // Taken just after the window is first exposed, before any other page is shown, so fonts
    // loaded by later pages are not counted.
    QStringList fontFilesAtShown;

    // The font files the process has opened: the font engine maps each one it loads.
    static QStringList mappedFontFiles() {
        // The file exists on Linux only. If it cannot be opened the list is empty, and
        // everyWidgetUsesTheOneFace then fails, because it wants exactly one CJK file.
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList files;
        // Each line names its file from the first '/' to the end of the line. Lines with no '/'
        // (anonymous mappings) are passed over by the contains check. A font mapped in several
        // segments is listed once.
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
            // The pattern is anchored at the end, so only paths ending in .ttf, .ttc or .otf
            // count; a file such as a .ttf.cache does not.
            if (line.contains('/') && QRegularExpression(QStringLiteral("\\.(ttf|ttc|otf)$")).match(path).hasMatch() &&
                !files.contains(path))
                files << path;
        }
        return files;
    }

    // Both overloads hand the lookup to the fixture. The char* overload reads the name as Latin-1,
    // so it serves only for ASCII object names.
    template <typename T = QWidget> T* find(const QString& name) const { return gui->find<T>(name); }
    template <typename T = QWidget> T* find(const char* name) const { return gui->find<T>(QString::fromLatin1(name)); }

    // Switches the quake tab control and lets pending events run, so the new page's layout is in
    // place before any geometry is read.
    void showQuakeTab(const QString& sheet) {
        auto* tabs = find<QTabWidget>(QStringLiteral("PageControl3"));
        tabs->setCurrentWidget(find(sheet));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // The order matters: the window must be exposed and its fonts recorded before other pages are
    // shown. The start page must be current at the end, because tabPagesInOrder wants index 0 on
    // every tab control.
    void initTestCase() {
        gui = std::make_unique<GuiFixture>();
        // start() returns the window by reference; its address is kept for the tests.
        form = &gui->start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        fontFilesAtShown = mappedFontFiles();
        // Every page built, as a user who has looked at each tab sees them; then the start page again.
        for (const char* sheet : {"TabSheet27", "TabSheet8", "TabSheet4", "TabSheet13"})
            gui->showPage(QString::fromLatin1(sheet));
        // Returns to the first page of PageControl1, as the window opened.
        gui->showPage(QStringLiteral("TabSheet2"));
        // And the start page's tabs built (not shown: their browser views start no engine).
        for (const char* sheet : {"TabSheet25", "TabSheet16", "TabSheet26", "TabSheet3", "TabSheet14"})
            gui->build(QString::fromLatin1(sheet));
    }
    // The pointer is dropped first, so no test can reach the window after the fixture that owns it
    // is gone.
    void cleanupTestCase() {
        form = nullptr;
        gui.reset();
    }

    // One row per named control; the row's tag is the object name that controls() looks up.
    // Defaults: shown, no caption compared, no items, no current item, not a check box.
    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("ticked"); // -1: not a check box
        // An empty items string becomes an empty list. This matters because controls() compares
        // the full item list of every combo box, so a combo row must list all its items. ticked is
        // 1 for checked and 0 for unchecked.
        const auto row = [](const char* name, const char* kind, const char* text, int state = Shown,
                            const char* items = "", const char* current = "", int ticked = -1) {
            QTest::newRow(name) << QString::fromLatin1(kind) << QString::fromUtf8(text)
                                << (*items ? spaced(items) : QStringList()) << QString::fromUtf8(current) << state
                                << ticked;
        };
        // Shared by the monitor and sound boxes of all four bars: three stations and the quick
        // reports.
        const char* monitorText = "开启监控(网络繁忙时自动停止监控)";
        const char* soundText = "发现数据变化立刻发出声音报警";
        row("Edit_Ver", "QLineEdit", "Ver 1.20.20110320");
        row("Image1", "velmora::PictureView", "");
        row("Label6", "QLabel", "相信科学 拒绝谣言 认识地震 全民防震");
        row("Label7", "QLabel", "Zandrel");
        row("Label20", "QLabel", "最经典的视频");
        row("Button11", "QPushButton", "Kolvex");
        row("Button2", "QPushButton", "检测更新");
        row("Button1", "QPushButton", "最小化");
        row("Button_PlaySound1", "QPushButton", "播放声音1", Hidden);
        row("Button_PlaySound2", "QPushButton", "播放声音2", Hidden);
        row("Button_PlaySound3", "QPushButton", "播放声音3", Hidden);
        row("Button_PlaySoundinfo", "QPushButton", "播放声音info", Hidden);
        // Station 1.
        row("GroupBox5", "QGroupBox", "");
        row("Button_1_Refresh", "QPushButton", "刷新");
        row("Button_Button_1_BigMap", "QPushButton", "全屏放大");
        row("Label1", "QLabel", ""); // the caption: periodListSitsInTheLabelsGap
        // Each bar's period list has its own entries and default. Station 1 offers 3 to 15 minutes
        // and starts at 5; station 2 starts at 10; station 3 and the quick reports start at 5.
        row("ComboBox_1_RefreshTime", "QComboBox", "", Shown, "3|4|5|10|15", "5");
        // On every bar monitoring starts off while the sound alarm and the change rings start on.
        row("CheckBox_1_Monitor", "QCheckBox", monitorText, Shown, "", "", 0);
        row("CheckBox_1_PlaySound", "QCheckBox", soundText, Shown, "", "", 1);
        row("Edit_1_MapSize1", "QLineEdit", "", Hidden);
        row("Edit_1_MapSize2", "QLineEdit", "", Hidden);
        // A hidden, unchecked box with no caption, repeated on each bar.
        row("CheckBox_1", "QCheckBox", "", Hidden, "", "", 0);
        row("ListBox_1_ImagesCount", "QListWidget", "", Hidden);
        row("Button_1_Check", "QPushButton", "验证更新", Hidden);
        row("CheckBox_1_ShowChanges", "QCheckBox", "标出变化", Shown, "", "", 1);
        row("GroupBox17", "QGroupBox", "");
        row("Image_1_Map", "velmora::PictureView", "");
        // Station 2.
        row("GroupBox2", "QGroupBox", "");
        row("Button_2_Refresh", "QPushButton", "刷新");
        row("Label19", "QLabel", ""); // the caption: periodListSitsInTheLabelsGap
        row("ComboBox_2_RefreshTime", "QComboBox", "", Shown, "5|10|15|20|30", "10");
        row("CheckBox_2_Monitor", "QCheckBox", monitorText, Shown, "", "", 0);
        row("CheckBox_2_PlaySound", "QCheckBox", soundText, Shown, "", "", 1);
        row("Edit_2_MapSize1", "QLineEdit", "", Hidden);
        row("Edit_2_MapSize2", "QLineEdit", "", Hidden);
        row("CheckBox_2", "QCheckBox", "", Hidden, "", "", 0);
        row("ListBox_2_ImagesCount", "QListWidget", "", Hidden);
        row("Button_2_Check", "QPushButton", "验证更新", Hidden);
        row("CheckBox_2_ShowChanges", "QCheckBox", "标出变化", Shown, "", "", 1);
        row("GroupBox15", "QGroupBox", "");
        row("Image_2_Map", "velmora::PictureView", "");
        // Station 3.
        row("GroupBox28", "QGroupBox", "");
        row("Button_3_Refresh", "QPushButton", "刷新");
        row("Label2", "QLabel", ""); // the caption: periodListSitsInTheLabelsGap
        row("ComboBox_3_RefreshTime", "QComboBox", "", Shown, "5|6|7|8|9|10|15|20|30", "5");
        row("CheckBox_3_Monitor", "QCheckBox", monitorText, Shown, "", "", 0);
        row("CheckBox_3_PlaySound", "QCheckBox", soundText, Shown, "", "", 1);
        row("Edit_3_MapSize1", "QLineEdit", "", Hidden);
        row("Edit_3_MapSize2", "QLineEdit", "", Hidden);
        row("CheckBox_3", "QCheckBox", "", Hidden, "", "", 0);
        row("ListBox_3_ImagesCount", "QListWidget", "", Hidden);
        row("Button_3_Check", "QPushButton", "验证更新", Hidden);
        row("CheckBox_3_ShowChanges", "QCheckBox", "标出变化", Shown, "", "", 1);
        row("GroupBox27", "QGroupBox", "");
        row("Image_3_Map", "velmora::PictureView", "");
        // Quick reports.
        row("GroupBox6", "QGroupBox", "");
        row("Button_Info_Refresh", "QPushButton", "刷新");
        row("Button4", "QPushButton", "中国地震网");
        row("Label4", "QLabel", ""); // the caption: periodListSitsInTheLabelsGap
        row("ComboBox_Info_RefreshTime", "QComboBox", "", Shown, "5|6|7|8|9|10", "5");
        row("CheckBox_Info_Monitor", "QCheckBox", monitorText, Shown, "", "", 0);
        row("CheckBox_Info_PlaySound", "QCheckBox", soundText, Shown, "", "", 1);
        row("Edit_Info_MapSize", "QLineEdit", "", Hidden);
        row("CheckBox_Info", "QCheckBox", "", Hidden, "", "", 0);
        row("GroupBox1", "QGroupBox", "显示震级 国内3级以上 国外6级以上");
        // The kind is the full meta-object class name, namespace included, because
        // QObject::inherits compares those names.
        row("WebBrowser_Info", "velmora::LazyWebView", "");
        row("Memo_TempHtml", "QPlainTextEdit", "", Hidden);
        row("Label16", "QLabel", "更多的地震记录查询");
        // China map.
        row("GroupBox20", "QGroupBox", "");
        row("Button_CEM_Refresh", "QPushButton", "刷新");
        row("GroupBox19", "QGroupBox", "");
        row("WebBrowser2", "velmora::LazyWebView", "");
        row("Memo_WebPageMb", "QPlainTextEdit", "", Hidden);
        row("Button_LoadMb", "QPushButton", "Button_LoadMb", Hidden);
        // Replay.
        row("GroupBox7", "QGroupBox", "");
        row("Label8", "QLabel", "请选择地震台:");
        // Three stations, the first current. Index 1 is the second item, which the replay test in
        // test_todays_sources picks for the USGS maps.
        row("ComboBoxClass", "QComboBox", "", Shown, "国际地震台-联合台|国际地震台-美国台|国际地震台-欧洲台",
            "国际地震台-联合台");
        // Hidden, yet its text is still compared, since controls() checks text whatever the state.
        row("Edit_ID", "QLineEdit", "1", Hidden);
        row("Label9", "QLabel", "回放速度");
        row("ComboBox_PlaySD", "QComboBox", "", Shown, "1|2|3|4|5", "1");
        row("Button_1_RPlay", "QPushButton", "当日回放");
        row("Button5", "QPushButton", "刷");
        row("Label3", "QLabel", "请选择回放日期");
        row("DateTimePicker1", "QDateEdit", "");
        row("Button_1_HistoryPaly", "QPushButton", "历史回放");
        row("Button12", "QPushButton", "刷");
        // The only control shown but disabled at start; disabledCaptionsLookDisabled draws it
        // against the enabled play button.
        row("Button_1_StopPlay", "QPushButton", "停止回放", Disabled);
        row("GroupBox3", "QGroupBox", "注意:只有开启监控才能使用动态回放功能");
        row("Image3", "velmora::PictureView", "");
        row("ListBox_ImagesList", "QListWidget", "", Hidden);
        row("Button_PaiXu", "QPushButton", "Button_PaiXu", Hidden);
        // Monitor log, news, reference data.
        row("GroupBox26", "QGroupBox", "");
        row("Memo_MonitorLog", "QPlainTextEdit", "");
        row("WebBrowser1", "velmora::LazyWebView", "");
        row("Button3", "QPushButton", "查看");
        row("GroupBox11", "QGroupBox", "");
        row("GroupBox23", "QGroupBox", "");
        row("Image_DiCi", "velmora::PictureView", "");
        row("Button7", "QPushButton", "刷新");
        row("GroupBox24", "QGroupBox", "");
        row("Image_HeiZi", "velmora::PictureView", "");
        row("Button8", "QPushButton", "刷新");
        row("GroupBox25", "QGroupBox", "");
        row("Image_FuShe", "velmora::PictureView", "");
        row("Button9", "QPushButton", "刷新");
        row("GroupBox14", "QGroupBox", "");
        row("WebBrowser3", "velmora::LazyWebView", "");
        row("Button6", "QPushButton", "中国天气查询");
        row("Button10", "QPushButton", "中国卫星云图");
        // Learning pages.
        for (const char* name : {"GroupBox4", "GroupBox18", "GroupBox8", "GroupBox21", "GroupBox9", "GroupBox22",
                                 "GroupBox10", "GroupBox12", "GroupBox13", "GroupBox16"})
            row(name, "QGroupBox", "");
        for (const char* name : {"Memo6", "Memo1", "Memo7", "Memo2", "Memo8", "Memo9", "Memo3"})
            row(name, "QPlainTextEdit", "");
        for (const char* name : {"Image9", "Image10", "Image5", "Image4", "Image6", "Image7"})
            row(name, "velmora::PictureView", "");
        // Update notes.
        row("Label14", "QLabel", "中国地震贴吧");
        row("Label15", "QLabel", "中国地震网");
        row("Label10", "QLabel", "全球地震记录查询");
        row("Label11", "QLabel", "全球地震带 中国地震带查询");
        row("Label12", "QLabel", "全球板块构造图");
        row("Label13", "QLabel", "地震烈度等级查询");
        row("Memo5", "QPlainTextEdit", "");
    }
    // Finds the control named by the current row's tag, then checks kind, caption, combo items and
    // current item, check state, visibility and enabled state, each only where the row gives a
    // value.
    void controls() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, current);
        QFETCH(int, state);
        QFETCH(int, ticked);
        QWidget* control = find(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        // On a wrong kind the failure message names the class the control really is.
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        if (!text.isEmpty())
            QCOMPARE(textOf(control), text);
        // Every combo box must also be non-editable, so a user can only pick one of the listed
        // periods or stations.
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            QVERIFY(!combo->isEditable());
            QStringList actual;
            for (int i = 0; i < combo->count(); ++i)
                actual << combo->itemText(i);
            QCOMPARE(actual, items);
            QCOMPARE(combo->currentText(), current);
        }
        // A row with ticked of 0 or 1 must name a check box, because the cast's result is used
        // without a null test.
        if (ticked >= 0)
            QCOMPARE(qobject_cast<QCheckBox*>(control)->isChecked(), ticked == 1);
        // isHidden is true only for a control hidden itself, not for one on a page that is not
        // current. So controls on pages not on screen still pass as shown.
        QCOMPARE(control->isHidden(), state == Hidden);
        QCOMPARE(control->isEnabled(), state != Disabled);
    }

    // The tag is the tab control's name. Pages and captions are given in tab order, with the same
    // count in both lists.
    void tabPagesInOrder_data() {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("captions");
        const auto row = [](const char* tabs, const char* pages, const char* captions) {
            QTest::newRow(tabs) << spaced(pages) << spaced(captions);
        };
        row("PageControl1", "TabSheet2|TabSheet27|TabSheet8|TabSheet4|TabSheet13",
            "全球地震查询|最新地震新闻|辅助参考数据|地震知识学习|更新说明");
        row("PageControl3", "TabSheet12|TabSheet25|TabSheet16|TabSheetLive|TabSheet26|TabSheet3|TabSheet14|TabSheet1",
            "国际地震动态(联合)|国际地震动态(美国台)|国际地震动态(欧洲台)|实时地震|全球地震信息速报|中国地震动态图|"
            "地震动态[回放]|监控日志");
        row("PageControl5", "TabSheet22|TabSheet23|TabSheet24|TabSheet11",
            "地球地磁|太阳黑子|太阳活动水平|天气数据查询");
        row("PageControl2", "TabSheet15|TabSheet5|TabSheet17|TabSheet6|TabSheet18|TabSheet7|TabSheet9|TabSheet10",
            "地震简介|地震前兆|地震自救|地震烈度查询|全球地震带分布|全球板块构造图|全球板块构造运动|"
            "世界火山和地震带分布");
        row("PageControl4", "TabSheet19|TabSheet20|TabSheet21", "世界地震带分布|中国地震的分布|中国地壳断裂带分布图");
    }
    // Counts are compared first, so indexing both lists by tab position stays in range.
    void tabPagesInOrder() {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, captions);
        auto* tabs = find<QTabWidget>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), pages.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), pages[i]);
            QCOMPARE(tabs->tabText(i), captions[i]);
        }
        QCOMPARE(tabs->currentIndex(), 0); // the first page is shown at start
    }

    // Fixed pixel sizes of the window at start: a 732-pixel height with a 718 minimum, a 97-pixel
    // banner, and a 39-pixel panel and bars.
    void windowFrame() {
        QCOMPARE(form->size(), QSize(843, 732));
        QCOMPARE(form->minimumSize(), QSize(843, 718));
        QCOMPARE(find<PictureView>("Image1")->height(), 97);
        QVERIFY(find<PictureView>("Image1")->hasPicture());
        QCOMPARE(find(QStringLiteral("Panel1"))->height(), 39);
        QCOMPARE(find(QStringLiteral("StatusBar1"))->height(), 22);
        // The status panel holds the longest text it shows, a busy text with the clock; the clock panel
        // reaches the bar's right edge.
        auto* status = find<QLabel>("StatusBar1_Panel0");
        // The busy text is joined to the clock text of a fixed moment, and the width is measured
        // in the panel's own font.
        const QString longest = QStringLiteral("地震国际数据服务器[美国]繁忙暂时不能访问...") +
                                Clock::clockText(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)));
        QVERIFY(status->contentsRect().width() >= status->fontMetrics().horizontalAdvance(longest));
        auto* notice = find<QLabel>("StatusBar1_Panel1");
        QVERIFY(notice->contentsRect().width() >= notice->fontMetrics().horizontalAdvance(notice->text()));
        auto* clockPanel = find("StatusBar1_Panel2");
        // The clock panel's right edge, mapped to window coordinates, must lie within 24 pixels of
        // the window's right side.
        QVERIFY(clockPanel->mapTo(form, QPoint(clockPanel->width(), 0)).x() >= form->width() - 24);
        for (const char* bar : {"GroupBox5", "GroupBox2", "GroupBox28", "GroupBox6"})
            QCOMPARE(find(QString::fromLatin1(bar))->height(), 39);
        // Edit_Ver lies over the right end of the banner.
        const QRect version(find<QLineEdit>("Edit_Ver")->mapTo(form, QPoint()), find<QLineEdit>("Edit_Ver")->size());
        // The version box must lie inside the banner's band, the 843 by 97 rectangle at the
        // window's origin, and end within its last 40 pixels.
        QVERIFY(QRect(QPoint(), QSize(843, 97)).contains(version));
        QVERIFY(version.right() > 843 - 40);
        // The right-hand buttons keep to the right edge.
        QVERIFY(find<QPushButton>("Button1")->mapTo(form, QPoint(find<QPushButton>("Button1")->width(), 0)).x() >
                843 - 20);
        // isVisible, unlike isHidden, needs the window shown and the first quake tab current,
        // which initTestCase leaves in place.
        QCOMPARE(find<QPushButton>("Button_Button_1_BigMap")->isVisible(), true);
        QCOMPARE(gui->station(1).map->toolTip(), QStringLiteral("鼠标右键可以截图."));
        QCOMPARE(find<QListWidget>("ListBox_ImagesList")->toolTip(), QStringLiteral("支持键盘上下键"));
        QVERIFY(find<QDateEdit>("DateTimePicker1")->calendarPopup());
    }

    // The list stands in the caption's gap, which is as wide as the list, and shows its widest entry.
    void periodListSitsInTheLabelsGap() {
        for (const MonitorTab& bar : {gui->station(1), gui->station(2), gui->station(3), gui->quickReports()}) {
            // The list is a child of its caption label, so its position is in the label's
            // coordinates.
            QCOMPARE(bar.period->parentWidget(), bar.periodLabel);
            const QString caption = bar.periodLabel->text();
            // The caption is the word, nine or more spaces, then the unit. The spaces make the gap
            // the list stands in.
            QVERIFY2(QRegularExpression(QStringLiteral("^刷新周期 {9,}分钟$")).match(caption).hasMatch(),
                     qPrintable(caption));
            const QFontMetrics metrics(bar.periodLabel->font());
            // The list starts after the leading word and ends before the last two characters.
            // Measured in the label's font, it therefore lies within the run of spaces.
            QVERIFY(bar.period->x() >= metrics.horizontalAdvance(QStringLiteral("刷新周期")));
            QVERIFY(bar.period->geometry().right() < metrics.horizontalAdvance(caption.chopped(2)));
            // At least its size hint wide, so its widest entry is not cut.
            QVERIFY(bar.period->width() >= bar.period->sizeHint().width());
        }
    }

    // The switch for the rings of changes: on each station's bar where it moves none of the bar's controls,
    // and on the replay map's menu, whose bar has no room left.
    void changeSwitchesFitTheirPlaces() {
        // Stations 1 to 3 are the first three pages of PageControl3, so page i shows station i +
        // 1. Events run after each switch so the bar's geometry is final.
        for (int i = 0; i < 3; ++i) {
            const MonitorTab station = gui->station(i + 1);
            find<QTabWidget>("PageControl3")->setCurrentIndex(i);
            QCoreApplication::processEvents();
            // The bar's contents rectangle and the box's geometry share coordinates only because
            // the box is a child of the bar.
            const QRect bar = station.topBar->contentsRect();
            const QRect box = station.showChanges->geometry();
            QVERIFY2(bar.contains(box), qPrintable(station.showChanges->objectName()));
            QVERIFY(box.left() > station.playSound->geometry().right());
            QVERIFY(station.showChanges->width() >= station.showChanges->sizeHint().width()); // caption whole
            // The rings start on, matching the ticked box in controls_data.
            QVERIFY(station.map->changesShown());
        }
        auto* replayMap = find<PictureView>("Image3");
        auto* showChanges = find<QAction>("Action_ShowChanges");
        // Right-clicking the replay map shows its actions as a menu, and the switch is its only
        // entry.
        QCOMPARE(replayMap->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(replayMap->actions(), QList<QAction*>{showChanges});
        QCOMPARE(showChanges->text(), QStringLiteral("标出变化"));
        QVERIFY(showChanges->isCheckable() && showChanges->isChecked());
        // Back to the first quake page, as initTestCase left it.
        find<QTabWidget>("PageControl3")->setCurrentIndex(0);
    }

    // A 1024 x 768 screen with a 24-pixel panel on top: the title bar stays below the panel, on the screen.
    void theWindowOpensInsideItsScreensWorkArea() {
        // A 1024 by 768 screen less a 24-pixel panel on top leaves 1024 by 744 from y = 24.
        const QRect available(0, 24, 1024, 744);
        const QRect place = windowPlace(available, form->size(), form->minimumSize());
        // The place is the client area; 30 pixels above it are kept for the title bar, so its top
        // must be at y = 54 or lower.
        QVERIFY(place.top() - 30 >= available.top());
        QVERIFY(available.contains(place.topLeft()));
        // Here 732 pixels of height plus a title bar do not fit the 744 available, so only the
        // top-left corner must be inside. The width must fit, and the height is held at no less
        // than the minimum.
        QVERIFY(place.width() <= available.width() && place.height() >= form->minimumHeight());
        // On a roomy screen the full size is kept, and with a 4-pixel frame and a 30-pixel title
        // bar the window still lies on the screen.
        const QRect roomy = windowPlace(QRect(0, 0, 1280, 1024), form->size(), form->minimumSize());
        QCOMPARE(roomy.size(), form->size());
        QVERIFY(QRect(0, 0, 1280, 1024).contains(roomy.adjusted(-4, -30, 4, 4)));
    }

    void nonVisualComponents() {
        // The system timer ticks every half second from start. The four refresh timers stay
        // stopped with no interval until monitoring is turned on.
        QCOMPARE(find<QTimer>("Timer_SysTem")->interval(), 500);
        QVERIFY(find<QTimer>("Timer_SysTem")->isActive());
        for (const char* name : {"Timer_1_Refresh", "Timer_2_Refresh", "Timer_3_Refresh", "Timer_Info_Refresh"}) {
            auto* timer = find<QTimer>(QString::fromLatin1(name));
            QVERIFY(timer);
            QVERIFY(!timer->isActive());
            QCOMPARE(timer->interval(), 0);
        }
        QStringList items;
        for (QAction* action : find<QMenu>("PopupMenu1")->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + u'=' + action->text());
        QCOMPARE(items, spaced("Aboutme=检测更新|-|ShowME=显示窗口|HideME=隐藏窗口|-|CloseMe=退出程序"));
        auto* saveAs = find<QAction>("N3");
        QCOMPARE(find<QMenu>("PopupMenu_JieTu")->actions(), QList<QAction*>{saveAs});
        QCOMPARE(saveAs->text(), QStringLiteral("图片另存为"));
        // The save dialog is made when first asked for (the boxes' test mode answers it at once).
        QVERIFY(!form->findChild<QFileDialog*>(QStringLiteral("SavePictureDialog1")));
        // Triggering the save action makes the dialog, which can then be found by name.
        saveAs->trigger();
        auto* dialog = find<QFileDialog>("SavePictureDialog1");
        QCOMPARE(dialog->windowTitle(), QStringLiteral("图片另存为"));
        QVERIFY(!dialog->isVisible());
    }

    // Split on '\n', the notes give 19 lines, the fourth of them empty, in a memo 456 pixels high
    // with no vertical scroll bar.
    void updateNotesHoldTheirNineteenLines() {
        auto* notes = find<QPlainTextEdit>("Memo5");
        const QStringList lines = notes->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 19);
        QCOMPARE(lines[0], QStringLiteral("1.20更新说明:"));
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[17], QStringLiteral("6.由于怕被找麻烦,软件名称做下修改"));
        QCOMPARE(lines[18], QStringLiteral("7.优化了动态回放"));
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(notes->height(), 456);
    }

    // The overlays of stations 1 to 3 in order, each hidden at start. Station 3 has none, so all
    // sixteen belong to the first two. The order is relied on below, where index 2 is Image_T_4.
    void overlaysStartHiddenAndStayOverTheSamePlace() {
        QStringList names;
        for (const MonitorTab& station : {gui->station(1), gui->station(2), gui->station(3)}) {
            for (QWidget* overlay : station.overlays) {
                QVERIFY2(overlay->isHidden(), qPrintable(overlay->objectName()));
                names << overlay->objectName();
            }
        }
        QCOMPARE(names, spaced("Image_T_2|Image_T_3|Image_T_4|Image_T_1|Label_1_1|Label_1_3|Label_1_4|Label_1_5|"
                               "Label_1_2|Label_2_1|Label_2_2|Label_2_3|Label_2_5|Label_2_4|Image_2_1|Image_2_2"));
        QVERIFY(gui->station(3).overlays.isEmpty());
        QVERIFY(find<QLabel>(QStringLiteral("Image_T_4"))->text().contains(QStringLiteral("Kolvex www.kolvex.com")));

        // With no map yet the overlays lie where the design puts them over the map view: Image_T_4 at (624, 32)
        // of the group whose map starts at (2, 14).
        showQuakeTab(QStringLiteral("TabSheet12"));
        for (QWidget* overlay : gui->station(1).overlays)
            overlay->show();
        // Both positions are in the group's coordinates, so the difference is the design point
        // less the map's corner: (624 - 2, 32 - 14).
        QCOMPARE(find(QStringLiteral("Image_T_4"))->pos() - gui->station(1).map->pos(), QPoint(622, 18));
        // Hidden again so later tests find the overlays as they start.
        for (QWidget* overlay : gui->station(1).overlays)
            overlay->hide();
    }

    // Over a map of other proportions than its view, at the first size, at 1280 x 1024 and full screen, each
    // overlay stays over the same point of the map, Image_T_4 at the same distance from the map's corner; the
    // version stays over the banner picture's right end.
    void overlaysStayOverTheSamePointsOfThePicture() {
        // A 720 by 360 picture, 2:1, in a view of other proportions, so the picture does not fill
        // the view and the overlays must follow the picture, not the view.
        PictureView* map = gui->station(1).map;
        QImage world(720, 360, QImage::Format_RGB32); // the stand-in's proportions, not the view's
        world.fill(QColor(20, 60, 120));
        map->setPicture(world);
        showQuakeTab(QStringLiteral("TabSheet12"));
        const QList<QWidget*> overlays = gui->station(1).overlays;
        for (QWidget* overlay : overlays)
            overlay->show();
        // Where a widget lies on a picture: its centre as a fraction of the picture, or, anchored, its corner's
        // distance from the picture's corner.
        const auto onPicture = [](QWidget* widget, PictureView* view, bool anchored) {
            const QRectF picture = view->pictureRect().translated(view->mapTo(view->window(), QPoint()));
            const QRectF place(widget->mapTo(widget->window(), QPoint()), widget->size());
            if (anchored)
                return place.topLeft() - picture.topLeft();
            return QPointF((place.center().x() - picture.left()) / picture.width(),
                           (place.center().y() - picture.top()) / picture.height());
        };
        auto* banner = find<PictureView>("Image1");
        auto* version = find<QLineEdit>("Edit_Ver");
        const auto places = [&] {
            QList<QPointF> all;
            for (QWidget* overlay : overlays)
                all << onPicture(overlay, map, overlay->objectName() == u"Image_T_4");
            // The offset from the banner picture's left corner, less the picture's width, becomes
            // an offset from its right end, which stays put as the banner widens.
            all << onPicture(version, banner, true) - QPointF(banner->pictureRect().width(), 0); // from the right end
            return all;
        };
        // The resize is waited for until the window has really taken the size, then events run so
        // the layouts follow.
        const auto resizeTo = [this](QSize size) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            QCoreApplication::processEvents();
        };
        resizeTo({843, 732});
        const QList<QPointF> first = places();
        QVERIFY(QRect(banner->mapTo(form, banner->pictureRect().topLeft()), banner->pictureRect().size())
                    .contains(QRect(version->mapTo(form, QPoint()), version->size())));
        for (const QSize size : {QSize(1280, 1024), QSize(1920, 1080)}) {
            resizeTo(size);
            // 100 × width / height rounds to 200 for a 2:1 picture, so the map is shown at its own
            // proportions, not stretched to the view.
            QCOMPARE(qRound(100.0 * map->pictureRect().width() / map->pictureRect().height()), 200); // its proportions
            const QList<QPointF> now = places();
            for (qsizetype i = 0; i < now.size(); ++i) {
                // Index 2 is Image_T_4 by the overlay order checked in the test above; the last
                // entry is the version. Offsets in pixels may move 1 pixel. Fractions may move
                // 0.004, about 3 pixels of an 800-pixel picture.
                const bool inPixels = i == 2 || i == now.size() - 1; // Image_T_4 and the version
                const double tolerance = inPixels ? 1.0 : 0.004;
                QVERIFY2(qAbs(now[i].x() - first[i].x()) <= tolerance && qAbs(now[i].y() - first[i].y()) <= tolerance,
                         qPrintable(QStringLiteral("%1 at %2x%3: (%4, %5), was (%6, %7)")
                                        .arg(i < overlays.size() ? overlays[i]->objectName() : QStringLiteral("Edit_Ver"))
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(now[i].x())
                                        .arg(now[i].y())
                                        .arg(first[i].x())
                                        .arg(first[i].y())));
            }
        }
        // Back to the first size with the overlays hidden.
        resizeTo({843, 732});
        for (QWidget* overlay : overlays)
            overlay->hide();
    }

    // The picture a label shows, where it shows it, and the size it was made at.
    static std::pair<QRect, QSize> shownPicture(const QLabel* label) {
        if (const auto* view = qobject_cast<const PictureView*>(label))
            return {view->pictureRect(), view->sourceSize()};
        const QSize made = label->pixmap().size();
        return {label->hasScaledContents() ? label->contentsRect() : QRect(label->contentsRect().topLeft(), made), made};
    }

    // Every picture on every tab, at the window's first size and full screen, keeps the proportions it was
    // made in; the pictures the program ships were made for their views and fill them at the first size (or,
    // shown at their own size, fit them).
    void everyPictureKeepsItsProportions() {
        // Every map, the replay map and the three charts get a picture, so each is a visible label
        // with a pixmap and is looked at below.
        QImage map(720, 360, QImage::Format_RGB32);
        map.fill(QColor(20, 60, 120));
        for (int station = 1; station <= 3; ++station) {
            gui->station(station).map->setPicture(map);
            for (QWidget* overlay : gui->station(station).overlays)
                overlay->show();
        }
        find<PictureView>("Image3")->setPicture(map);
        QImage chart(600, 400, QImage::Format_RGB32);
        chart.fill(Qt::white);
        for (const char* name : {"Image_DiCi", "Image_HeiZi", "Image_FuShe"})
            find<PictureView>(name)->setPicture(chart);
        QSet<QString> seen;
        for (const QSize size : {QSize(843, 732), QSize(1920, 1080)}) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            const bool firstSize = size == QSize(843, 732);
            GuiFixture::visitPages(find<QTabWidget>("PageControl1"), [&] {
                for (QLabel* label : form->findChildren<QLabel*>()) {
                    // Hidden labels and labels without a picture are skipped.
                    if (!label->isVisible() || label->pixmap().isNull())
                        continue;
                    const auto [shown, made] = shownPicture(label);
                    const QString where = QStringLiteral("%1 at %2x%3: %4x%5 shown at %6x%7")
                                              .arg(label->objectName())
                                              .arg(size.width())
                                              .arg(size.height())
                                              .arg(made.width())
                                              .arg(made.height())
                                              .arg(shown.width())
                                              .arg(shown.height());
                    // The shown aspect over the made aspect. A 720 by 360 picture shown at 800 by
                    // 400 gives 1.0; shown at 800 by 420 it gives about 0.952, outside the 0.02
                    // allowed.
                    const double stretch = (double(shown.width()) / shown.height()) / (double(made.width()) / made.height());
                    QVERIFY2(qAbs(stretch - 1) < 0.02, qPrintable(where));
                    seen.insert(label->objectName());
                    const auto* view = qobject_cast<const PictureView*>(label);
                    // The fill check is made at the first size only, and only for pictures loaded
                    // from the program's resources, whose paths start with ':'.
                    if (!firstSize || !view || !view->pictureFilePath().startsWith(u':'))
                        continue;
                    const QRect room = label->contentsRect();
                    // A scaled picture must cover at least 98% of its room each way; one shown at
                    // its own size must fit inside its room.
                    if (label->hasScaledContents())
                        QVERIFY2(shown.width() >= room.width() * 0.98 && shown.height() >= room.height() * 0.98,
                                 qPrintable(where + QStringLiteral(" in %1x%2").arg(room.width()).arg(room.height())));
                    else
                        QVERIFY2(room.contains(shown), qPrintable(where + QStringLiteral(" in %1x%2").arg(room.width()).arg(room.height())));
                }
            });
        }
        // These must each have been checked at least once, so the walk cannot pass by meeting no
        // pictures.
        for (const char* name : {"Image1", "Image_1_Map", "Image_T_1", "Image_2_1", "Image_2_2", "Image3", "Image_DiCi",
                                 "Image9", "Image10", "Image5", "Image4", "Image6", "Image7"})
            QVERIFY2(seen.contains(QString::fromLatin1(name)), name);
        // Size, every tab control's current page and the overlays are restored for the tests that
        // follow.
        form->resize(843, 732);
        QTRY_COMPARE(form->size(), QSize(843, 732));
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
            tabs->setCurrentIndex(0);
        for (int station = 1; station <= 3; ++station)
            for (QWidget* overlay : gui->station(station).overlays)
                overlay->hide();
    }

    void transparentLabelsShowTheMapThrough() {
        QImage blue(200, 100, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 200));
        // Page 1 of PageControl3 is station 2's map.
        find<QTabWidget>("PageControl3")->setCurrentIndex(1);
        gui->station(2).map->setPicture(blue);
        auto* label = find<QLabel>(QStringLiteral("Label_2_1"));
        label->show();
        QCoreApplication::processEvents();
        const QImage shot = gui->station(2).content->grab().toImage();
        // The label's top-left corner lies beside its text: the map's colour must come through there.
        const QPoint corner = label->geometry().topLeft() + QPoint(1, 1);
        // The exact blue must come through the label, so the label paints no background of its
        // own.
        QCOMPARE(QColor(shot.pixel(corner)), QColor(0, 0, 200));
        label->hide();
    }

    void everyControlHasAnAccessibleName() {
        // Kinds that must carry an accessible name; QAbstractButton takes in push buttons and
        // check boxes alike.
        const char* kinds[] = {"QAbstractButton", "QComboBox", "QLineEdit", "QListWidget",
                               "QPlainTextEdit",  "QLabel",    "QDateEdit", "velmora::LazyWebView"};
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            // Controls of this window only (not of its dialogs), and not the parts Qt makes inside its own.
            const bool ours = widget->window() == form && !widget->objectName().isEmpty() &&
                              !widget->objectName().startsWith(QStringLiteral("qt_"));
            // Hidden controls are skipped. isHidden does not count pages not on screen, so
            // controls on other tabs are still checked.
            if (!ours || widget->isHidden())
                continue;
            for (const char* kind : kinds) {
                if (widget->inherits(kind))
                    QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
            }
        }
        // Beyond being non-empty, the station 1 map and the full-screen button carry these exact
        // names.
        QCOMPARE(gui->station(1).map->accessibleName(), QStringLiteral("国际地震动态地图(联合台)"));
        QCOMPARE(find<QPushButton>("Button_Button_1_BigMap")->accessibleName(), QStringLiteral("全屏放大"));
    }

    // For each memo: the text its first line starts with, and about how many lines it has.
    void learningTexts_data() {
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("lines");
        QTest::newRow("Memo6") << QStringLiteral("地震（earthquake）又称地动、地振动，是地壳快速释放能量过程中造成振动"
                                                 "，期间会产生地震波的一种自然现象。")
                               << 192;
        QTest::newRow("Memo1") << QStringLiteral("地震前兆  ") << 118;
        QTest::newRow("Memo7") << QStringLiteral("地震自救") << 208;
        QTest::newRow("Memo2") << QStringLiteral("地震烈度，即地震发生时，在波及范围内一定地点地面振动的激烈程度。")
                               << 23;
        QTest::newRow("Memo8") << QStringLiteral("中国地震带的分布") << 87;
        QTest::newRow("Memo9") << QStringLiteral("断裂带（fault zone）亦称“断层") << 20;
        QTest::newRow("Memo3") << QStringLiteral("板块构造") << 182;
    }
    void learningTexts() {
        QFETCH(QString, firstLine);
        QFETCH(int, lines);
        auto* text = find<QPlainTextEdit>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->frameShape(), QFrame::Box);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        const QStringList all = text->toPlainText().split(u'\n');
        QVERIFY(all.first().startsWith(firstLine));
        if (firstLine.endsWith(u' ')) // a first line given with its trailing spaces is the whole line
            QCOMPARE(all.first(), firstLine);
        // Allows a fifth either way by integer division. For 192 lines that is 38, so 154 to 230
        // pass; for 20 lines it is 4.
        QVERIFY2(qAbs(all.size() - lines) <= lines / 5, qPrintable(QString::number(all.size())));
    }

    // The supplied pictures: scaled to their views but for two shown at their own size (each is made for its
    // view, which everyPictureKeepsItsProportions checks).
    void learningPicturesScaledOrAtTheirOwnSize() {
        for (const char* name : {"Image9", "Image10", "Image4", "Image6"})
            QVERIFY2(find<PictureView>(name)->hasScaledContents(), name);
        for (const char* name : {"Image5", "Image7"})
            QVERIFY2(!find<PictureView>(name)->hasScaledContents(), name);
        // The two pictures shown at their own size have fixed view sizes, which
        // everyPictureKeepsItsProportions checks they fit.
        QCOMPARE(find<PictureView>("Image6")->size(), QSize(615, 410));
        QCOMPARE(find<PictureView>("Image7")->size(), QSize(599, 410));
    }

    // Every picture and browser view, on every tab at the window's start size, is at least as large as the
    // layout draws it, so that none collapses to a line. Sizes from the layout; "fills" sizes are the group's
    // design size less its frame.
    void everyViewHasItsDesignedSize() {
        // Least sizes by object name. A view seen on a page but missing here is not checked; every
        // name here must be seen.
        const QHash<QString, QSize> designed = {
            {QStringLiteral("Image1"), {835, 97}},           {QStringLiteral("Image_1_Map"), {800, 420}},
            {QStringLiteral("Image_2_Map"), {800, 420}},     {QStringLiteral("Image_3_Map"), {800, 420}},
            {QStringLiteral("WebBrowser_Info"), {800, 440}}, {QStringLiteral("WebBrowser2"), {800, 420}},
            {QStringLiteral("Image3"), {740, 420}},          {QStringLiteral("WebBrowser1"), {820, 440}},
            {QStringLiteral("Image_DiCi"), {615, 443}},      {QStringLiteral("Image_HeiZi"), {671, 443}},
            {QStringLiteral("Image_FuShe"), {673, 455}},     {QStringLiteral("WebBrowser3"), {800, 420}},
            {QStringLiteral("Image9"), {790, 428}},          {QStringLiteral("Image10"), {480, 410}},
            {QStringLiteral("Image5"), {591, 410}},          {QStringLiteral("Image4"), {600, 410}},
            {QStringLiteral("Image6"), {615, 410}},          {QStringLiteral("Image7"), {599, 410}},
        };
        QSet<QString> seen;
        // Held in a std::function so the lambda can call itself for nested tab controls.
        const std::function<void(QTabWidget*)> walk = [&](QTabWidget* tabs) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Each page is made current and events run before its views are measured, since a
                // page not shown may not yet be laid out.
                tabs->setCurrentIndex(i);
                QWidget* page = tabs->widget(i);
                QCoreApplication::processEvents();
                const auto views = page->findChildren<QWidget*>();
                for (QWidget* view : views) {
                    if (!qobject_cast<PictureView*>(view) && !qobject_cast<LazyWebView*>(view))
                        continue;
                    // Views hidden inside a shown page are skipped.
                    if (!view->isVisibleTo(form) || !designed.contains(view->objectName()))
                        continue;
                    const QSize want = designed.value(view->objectName());
                    QVERIFY2(view->width() >= want.width() && view->height() >= want.height(),
                             qPrintable(QStringLiteral("%1 is %2x%3, designed at least %4x%5")
                                            .arg(view->objectName())
                                            .arg(view->width())
                                            .arg(view->height())
                                            .arg(want.width())
                                            .arg(want.height())));
                    seen.insert(view->objectName());
                }
                // findChildren searches all depths, so each inner tab control is walked only when
                // its nearest tab-control ancestor is this one. Each one is then walked exactly
                // once.
                for (QTabWidget* inner : page->findChildren<QTabWidget*>()) {
                    QWidget* up = inner->parentWidget();
                    while (up && !qobject_cast<QTabWidget*>(up))
                        up = up->parentWidget();
                    if (up == tabs) // the tab controls one level down; they walk their own
                        walk(inner);
                }
            }
            // Each tab control walked is left on its first page.
            tabs->setCurrentIndex(0);
        };
        // The least sizes are those of the start size, so the window must still be at it.
        QCOMPARE(form->size(), QSize(843, 732));
        walk(find<QTabWidget>(QStringLiteral("PageControl1")));
        // The banner is outside the tabs.
        QVERIFY(find<PictureView>("Image1")->width() >= 835 && find<PictureView>("Image1")->height() >= 97);
        seen.insert(QStringLiteral("Image1"));
        for (auto it = designed.cbegin(); it != designed.cend(); ++it)
            QVERIFY2(seen.contains(it.key()), qPrintable(it.key() + QStringLiteral(" never seen")));
    }

    // The enabled states tell what runs, so a disabled caption must be drawn clearly lighter.
    void disabledCaptionsLookDisabled() {
        // The darkest grey level in the middle half of the height and the middle three fifths of
        // the width, where the caption lies and the frame does not.
        const auto darkestCaptionPixel = [](QWidget* button) {
            const QImage picture = button->grab().toImage();
            int darkest = 255;
            // The middle band only: the caption, not the frame.
            for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y) {
                for (int x = picture.width() / 5; x < picture.width() * 4 / 5; ++x)
                    darkest = qMin(darkest, qGray(picture.pixel(x, y)));
            }
            return darkest;
        };
        showQuakeTab(QStringLiteral("TabSheet14"));
        auto* stop = find<QPushButton>(QStringLiteral("Button_1_StopPlay"));
        auto* play = find<QPushButton>(QStringLiteral("Button_1_RPlay"));
        QVERIFY(!stop->isEnabled() && play->isEnabled());
        const int enabledInk = darkestCaptionPixel(play);
        const int disabledInk = darkestCaptionPixel(stop);
        // Enabled ink must be dark, below grey 80, and disabled ink more than 60 lighter. With
        // enabled ink at 30, the disabled caption must be lighter than 90.
        QVERIFY2(enabledInk < 80, qPrintable(QString::number(enabledInk)));
        QVERIFY2(disabledInk > enabledInk + 60,
                 qPrintable(QStringLiteral("%1 vs %2").arg(disabledInk).arg(enabledInk)));
        // Back to the first quake page.
        showQuakeTab(QStringLiteral("TabSheet12"));
    }

    void theIntensityTableHasTwelveDegrees() {
        const QString table = find<QPlainTextEdit>("Memo2")->toPlainText();
        // Each numeral is a single Unicode character, so "Ⅰ度" cannot be found inside "Ⅺ度".
        const QStringList degrees = {QStringLiteral("Ⅰ"), QStringLiteral("Ⅱ"), QStringLiteral("Ⅲ"),
                                     QStringLiteral("Ⅳ"), QStringLiteral("Ⅴ"), QStringLiteral("Ⅵ"),
                                     QStringLiteral("Ⅶ"), QStringLiteral("Ⅷ"), QStringLiteral("Ⅸ"),
                                     QStringLiteral("Ⅹ"), QStringLiteral("Ⅺ"), QStringLiteral("Ⅻ")};
        for (const QString& degree : degrees)
            QVERIFY2(table.contains(degree + QStringLiteral("度")), qPrintable(degree));
    }

    void chineseTextUsesASerifCjkFace() {
        // Station 1's refresh button stands for the window's Chinese text: a 12-pixel font whose
        // resolved family is one of the three serif CJK faces.
        const QFont font = gui->station(1).refresh->font();
        QCOMPARE(font.pixelSize(), 12);
        const QFontInfo info(font);
        QVERIFY2(info.family().contains(QStringLiteral("UMing")) ||
                     info.family().contains(QStringLiteral("Serif CJK")) ||
                     info.family().contains(QStringLiteral("SimSun")),
                 qPrintable(info.family()));
        // The face really has the glyphs: no boxes.
        const QRawFont raw = QRawFont::fromFont(font);
        // QFontInfo reports the family chosen, but only the raw font tells whether it holds each
        // character.
        for (const QChar c : QStringLiteral("全球地震查询刷新周期监控"))
            QVERIFY(raw.supportsCharacter(c));
    }

    // One face for every widget of the window, the status bar, tab bars and map overlays included: each
    // further face is another font file of megabytes opened at start-up.
    void everyWidgetUsesTheOneFace() {
        // Up to the shown window, one CJK font file: each is tens of megabytes.
        const QStringList cjkFiles = fontFilesAtShown.filter(
            QRegularExpression(QStringLiteral("CJK|uming|ukai|simsun|wqy"), QRegularExpression::CaseInsensitiveOption));
        // Counted from the files recorded when the window was first shown. Zero means no CJK file
        // was found (or the maps could not be read); two or more means a second face was loaded.
        QVERIFY2(cjkFiles.size() == 1, qPrintable(fontFilesAtShown.join(u", ")));
        const QString face = QFontInfo(QApplication::font()).family();
        QVERIFY(!face.isEmpty());
        QStringList others;
        // Every child widget counts, unnamed ones too; a mismatch is listed as its object name and
        // family.
        for (const QWidget* widget : form->findChildren<QWidget*>())
            if (QFontInfo(widget->font()).family() != face)
                others << widget->objectName() + u':' + QFontInfo(widget->font()).family();
        QVERIFY2(others.isEmpty(), qPrintable(others.join(u", ")));
        QCOMPARE(QFontInfo(find(QStringLiteral("StatusBar1_Panel2"))->font()).family(), face);
    }
};

// Makes the application and runs the private slots in the order they are declared. The moc include
// is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
