// The main pages built on first show: news, reference data, learning, update notes.
#include "reference/Pages.h"

#include "base/Paths.h"
#include "reference/BrowserPages.h"
#include "reference/ChartCache.h"
#include "reference/SpaceWeatherChart.h"
#include "ui/Handlers.h"
#include "ui/LazyWebView.h"
#include "ui/Links.h"
#include "ui/PictureView.h"
#include "ui/Widgets.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora {

using namespace widgets;

namespace {

// A text compiled into the program, kept as a UTF-8 file under resources/ (its last line break dropped).
QString compiledText(const QString& name) {
    // Texts live under the :/velmora/ resource prefix; a file that cannot be opened ends the
    // program through qFatal.
    QFile file(QStringLiteral(":/velmora/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("compiled text %s missing: the resources are not built in", qPrintable(name));
    QString text = QString::fromUtf8(file.readAll());
    // Every trailing line feed is chopped, not just one: "a\n\n" becomes "a".
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Puts the buttons in a column at the top right corner over the browser view.
QWidget* withButtonsOver(LazyWebView* under, std::initializer_list<QPushButton*> buttons) {
    // The column is handed to putInCorner on the view, and the view itself is returned, so callers
    // place the view and the buttons come with it.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 4, 22, 0); // clear of the page's scroll bar
    layout->setSpacing(2);
    for (QPushButton* button : buttons)
        layout->addWidget(button);
    under->putInCorner(column);
    return under;
}

// A learning text, from its UTF-8 file under resources/texts/.
QPlainTextEdit* learningText(const char* objectName, const QString& accessibleName) {
    QPlainTextEdit* text = memo(objectName);
    // The file name comes from the object name: "Memo6" reads texts/Memo6.txt.
    text->setPlainText(compiledText(QStringLiteral("texts/%1.txt").arg(QLatin1String(objectName))));
    text->setAccessibleName(accessibleName);
    return text;
}

// A learning picture, compiled in from resources/learning/, decoded when its tab is first shown. Each is
// made at the proportions of the view that shows it at the window's first size.
PictureView* learningPicture(const char* objectName, const char* file, const QString& accessibleName, bool scaled) {
    auto* picture = new PictureView(QString::fromLatin1(objectName), nullptr, scaled);
    picture->setPictureFile(QStringLiteral(":/velmora/learning/") + QLatin1String(file));
    picture->setAccessibleName(accessibleName);
    return picture;
}

// A width of 0 leaves that side unfixed with stretch 1, while a fixed side gets stretch 0.
// Example: side(Image10, Memo8, 481, 0) fixes the map at 481 pixels and lets the memo take the
// rest.
QWidget* side(QWidget* left, QWidget* right, int leftWidth, int rightWidth) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (leftWidth)
        left->setFixedWidth(leftWidth);
    if (rightWidth)
        right->setFixedWidth(rightWidth);
    layout->addWidget(left, leftWidth ? 0 : 1);
    layout->addWidget(right, rightWidth ? 0 : 1);
    return holder;
}

// A learning page whose content sits in a group without caption.
QWidget* groupedPage(const char* sheet, const char* groupName, QWidget* content) {
    // The content goes inside the caption-less group, and the group goes inside a page named by
    // sheet.
    QWidget* page = widgets::page(sheet);
    QGroupBox* box = group(groupName);
    fill(box, content);
    fill(page, box);
    return page;
}

} // namespace

// One browser view with the search button in its corner; the only navigation here is the one the
// button starts.
void buildNewsPage(QWidget* sheet, RightClickFilter* rightClicks) {
    auto* browser = new LazyWebView(QStringLiteral("WebBrowser1"), {false, false, false, nullptr}, rightClicks);
    browser->setAccessibleName(QStringLiteral("地震新闻"));
    QPushButton* search = button("Button3", QStringLiteral("查看"));
    fill(sheet, withButtonsOver(browser, {search}), 0);
    onSignal(search, &QPushButton::clicked, browser, [browser] {
        // The address as formed: its query is already percent-encoded and must reach the service untouched.
        browser->navigate(QUrl(newsSearchAddress(), QUrl::StrictMode));
    });
}

// Builds three chart tabs from the table below plus a weather tab under PageControl5, and returns
// the three chart channels in tab order.
QList<Channel*> buildReferencePage(QWidget* sheet, RightClickFilter* rightClicks) {
    QGroupBox* box = group("GroupBox11");
    QTabWidget* PageControl5 = tabs("PageControl5");
    // clang-format off
    const struct {
        const char* sheet;
        const char* group;
        const char* caption;
        const char* image;
        QSize imageSize; // height 0: the page's height
        const char* button;
        const char* label; // its text is texts/<label>.txt
        int labelWidth;
        // The temp-folder file that cachedChart reads once the page is built.
        const char16_t* cacheFile;
    } chartPages[3] = {
        {"TabSheet22", "GroupBox23", "地球地磁", "Image_DiCi", {615, 443}, "Button7", "Label5", 180, FileNames::DiCiChart},
        {"TabSheet23", "GroupBox24", "太阳黑子", "Image_HeiZi", {671, 0}, "Button8", "Label17", 132, FileNames::HeiZiChart},
        {"TabSheet24", "GroupBox25", "太阳活动水平", "Image_FuShe", {673, 455}, "Button9", "Label18", 132, FileNames::FuSheChart},
    };
    // clang-format on
    QList<Channel*> charts;
    // One pass runs per row of chartPages, and the count 3 matches the array's size. The index i,
    // 0 to 2, goes to each chart channel; the channel is parented to sheet and appended to the
    // returned list.
    for (int i = 0; i < 3; ++i) {
        const auto& row = chartPages[i];
        auto* channel = new SpaceWeatherChart(i, sheet);
        charts.append(channel);
        PictureView* view = new PictureView(QString::fromLatin1(row.image));
        view->setAccessibleName(QString::fromUtf8(row.caption) + QStringLiteral("图"));
        // The view never takes its size from the picture, so the layout must give it one. The chart keeps
        // to the top, beside the start of its explanation.
        view->setPictureAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The width is always fixed from the row, the height only when the row gives one.
        view->setFixedWidth(row.imageSize.width());
        // Example: the 太阳黑子 row has {671, 0}, so its view is 671 pixels wide and as tall as the
        // layout makes it.
        if (row.imageSize.height())
            view->setFixedHeight(row.imageSize.height());
        QPushButton* refresh = button(row.button, QStringLiteral("刷新"));
        // The explanation comes from texts/<label>.txt, so Label5 reads texts/Label5.txt; it wraps
        // within labelWidth.
        QLabel* explanation =
            label(row.label, compiledText(QStringLiteral("texts/%1.txt").arg(QLatin1String(row.label))));
        explanation->setWordWrap(true);
        explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        explanation->setFixedWidth(row.labelWidth);

        auto* column = new QVBoxLayout;
        column->addWidget(refresh, 0, Qt::AlignRight);
        column->addWidget(explanation);
        // The stretch under the label keeps the button and the text at the top of the column.
        column->addStretch(1);
        QGroupBox* chartGroup = group(row.group);
        auto* layout = new QHBoxLayout(chartGroup);
        layout->setContentsMargins(2, 2, 2, 2);
        // A chart without a height of its own runs the page's whole height along the left edge.
        layout->addWidget(view, 0, row.imageSize.height() ? Qt::AlignTop : Qt::Alignment());
        // The stretch between chart and column pushes the column to the right edge.
        layout->addStretch(1);
        layout->addLayout(column);
        QWidget* chartPage = page(row.sheet);
        fill(chartPage, chartGroup);
        PageControl5->addTab(chartPage, QString::fromUtf8(row.caption));

        // The button starts a refresh, and each chart that chartReady delivers replaces the
        // picture in the view.
        QObject::connect(refresh, &QPushButton::clicked, channel, [channel] { channel->refresh(); });
        QObject::connect(channel, &SpaceWeatherChart::chartReady, view, [view](const QImage& chart) { view->setPicture(chart); });
        // A cached chart that does not decode is reported and skipped; the other charts still load.
        runHandler([view, file = row.cacheFile] {
            if (const QImage chart = cachedChart(file); !chart.isNull())
                view->setPicture(chart);
        });
    }

    auto* weatherView = new LazyWebView(QStringLiteral("WebBrowser3"), {true, true, false, nullptr}, rightClicks);
    weatherView->setAccessibleName(QStringLiteral("天气数据"));
    QPushButton* weatherQuery = button("Button6", QStringLiteral("中国天气查询"));
    QPushButton* cloudPictures = button("Button10", QStringLiteral("中国卫星云图"));
    PageControl5->addTab(groupedPage("TabSheet11", "GroupBox14",
                                     withButtonsOver(weatherView, {weatherQuery, cloudPictures})),
                         QStringLiteral("天气数据查询"));
    fill(box, PageControl5);
    fill(sheet, box);

    // Both buttons share one view and each loads its own installed page; the view's window is the
    // parent of the no-connection box.
    onSignal(weatherQuery, &QPushButton::clicked, weatherView, [weatherView] {
        showWeatherPage(weatherView, FileNames::WeatherQueryPage, weatherView->window());
    });
    onSignal(cloudPictures, &QPushButton::clicked, weatherView, [weatherView] {
        showWeatherPage(weatherView, FileNames::CloudPicturePage, weatherView->window());
    });
    return charts;
}

void buildLearningPage(QWidget* sheet) {
    QGroupBox* box = group("GroupBox4");
    QTabWidget* PageControl2 = tabs("PageControl2");
    // The pointers stay zero from l{} until the calls below fill them.
    struct {
        QPlainTextEdit *Memo6, *Memo1, *Memo7, *Memo2, *Memo8, *Memo9, *Memo3;
        PictureView *Image9, *Image10, *Image5, *Image4, *Image6, *Image7;
    } l{};
    l.Memo6 = learningText("Memo6", QStringLiteral("地震简介"));
    l.Memo1 = learningText("Memo1", QStringLiteral("地震前兆"));
    l.Memo7 = learningText("Memo7", QStringLiteral("地震自救"));
    l.Memo2 = learningText("Memo2", QStringLiteral("地震烈度"));
    l.Memo8 = learningText("Memo8", QStringLiteral("中国地震带的分布"));
    l.Memo9 = learningText("Memo9", QStringLiteral("断裂带"));
    l.Memo3 = learningText("Memo3", QStringLiteral("板块构造"));
    // The last argument is the scaled flag passed to PictureView; only Image5 and Image7 get
    // false.
    l.Image9 = learningPicture("Image9", "world_seismic_belts.jpg", QStringLiteral("世界地震带分布图"), true);
    l.Image10 = learningPicture("Image10", "china_earthquakes.jpg", QStringLiteral("中国地震分布图"), true);
    l.Image5 = learningPicture("Image5", "china_faults.jpg", QStringLiteral("中国地壳断裂带分布图"), false);
    l.Image4 = learningPicture("Image4", "plate_tectonics.jpg", QStringLiteral("全球板块构造图"), true);
    l.Image6 = learningPicture("Image6", "plate_motion.jpg", QStringLiteral("全球板块构造运动图"), true);
    l.Image7 = learningPicture("Image7", "volcanoes_and_belts.jpg", QStringLiteral("世界火山和地震带分布图"), false);

    QTabWidget* PageControl4 = tabs("PageControl4");
    QWidget* worldBelts = page("TabSheet19");
    fill(worldBelts, l.Image9);
    PageControl4->addTab(worldBelts, QStringLiteral("世界地震带分布"));
    QWidget* chinaBelts = page("TabSheet20");
    fill(chinaBelts, side(l.Image10, l.Memo8, 481, 0));
    PageControl4->addTab(chinaBelts, QStringLiteral("中国地震的分布"));
    QWidget* faults = page("TabSheet21");
    fill(faults, side(l.Image5, l.Memo9, 593, 0));
    PageControl4->addTab(faults, QStringLiteral("中国地壳断裂带分布图"));
    QWidget* beltsPage = page("TabSheet18");
    QGroupBox* beltsGroup = group("GroupBox22");
    fill(beltsGroup, PageControl4);
    fill(beltsPage, beltsGroup);

    // Only the motion and volcano pictures get fixed sizes here; the others are sized by their
    // page or by side.
    l.Image6->setFixedSize(615, 410);
    l.Image7->setFixedSize(599, 410);
    // The tabs appear in the order they are added: four texts, the belts page, then three picture
    // pages.
    PageControl2->addTab(groupedPage("TabSheet15", "GroupBox18", l.Memo6), QStringLiteral("地震简介"));
    PageControl2->addTab(groupedPage("TabSheet5", "GroupBox8", l.Memo1), QStringLiteral("地震前兆"));
    PageControl2->addTab(groupedPage("TabSheet17", "GroupBox21", l.Memo7), QStringLiteral("地震自救"));
    PageControl2->addTab(groupedPage("TabSheet6", "GroupBox9", l.Memo2), QStringLiteral("地震烈度查询"));
    // beltsPage carries its own inner tab set, PageControl4, inside GroupBox22.
    PageControl2->addTab(beltsPage, QStringLiteral("全球地震带分布"));
    PageControl2->addTab(groupedPage("TabSheet7", "GroupBox10", side(l.Image4, l.Memo3, 0, 185)),
                         QStringLiteral("全球板块构造图"));
    PageControl2->addTab(groupedPage("TabSheet9", "GroupBox12", l.Image6), QStringLiteral("全球板块构造运动"));
    PageControl2->addTab(groupedPage("TabSheet10", "GroupBox13", l.Image7), QStringLiteral("世界火山和地震带分布"));
    fill(box, PageControl2);
    fill(sheet, box);
}

void buildUpdateNotesPage(QWidget* sheet) {
    QGroupBox* box = group("GroupBox16");
    const struct {
        const char* name;
        const char* text;
    } links[] = {{"Label14", "中国地震贴吧"},     {"Label15", "中国地震网"},
                 {"Label10", "全球地震记录查询"}, {"Label11", "全球地震带 中国地震带查询"},
                 {"Label12", "全球板块构造图"},   {"Label13", "地震烈度等级查询"}};
    auto* row = new QHBoxLayout;
    // The six labels sit in one row in array order, and the stretch after them pushes them left.
    for (const auto& entry : links) {
        row->addWidget(link(entry.name, QString::fromUtf8(entry.text), "green"));
    }
    row->addStretch(1);

    QPlainTextEdit* Memo5 = memo("Memo5", false);
    // With its scroll bars off, the memo shows only as much of the notes as its fixed 456-pixel
    // height holds.
    Memo5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo5->setFixedHeight(456);
    Memo5->setAccessibleName(QStringLiteral("更新说明"));
    Memo5->setPlainText(QStringLiteral("1.20更新说明:\n"
                                       "1.兼容win7操作系统\n"
                                       "2.增加地震新闻栏目\n"
                                       "\n"
                                       "1.11更新说明:\n"
                                       "1.全球地震速报增加了地震位置地图查看\n"
                                       "\n"
                                       "1.10更新说明:\n"
                                       "1.支持win7操作系统下正常的使用\n"
                                       "2.优化了部分小问题\n"
                                       "\n"
                                       "1.09更新说明:\n"
                                       "1.优化了报警声音加入了人工语音报警\n"
                                       "2.回放地震图片支持键盘上下键快速浏览\n"
                                       "3.增加了国际地震监测美国台\n"
                                       "4.增加了国际地震监测欧洲台\n"
                                       "5.为个别地图加入了注释\n"
                                       "6.由于怕被找麻烦,软件名称做下修改\n"
                                       "7.优化了动态回放"));
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row);
    // The stretch between the link row and the memo pushes the memo to the bottom of the group.
    layout->addStretch(1);
    layout->addWidget(Memo5);
    fill(sheet, box);
    // This is called last, once all six link labels already sit under the sheet.
    wireLinks(sheet);
}

} // namespace velmora
