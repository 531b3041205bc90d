// The main window's start-up: caption, working folder, template, cached charts, launcher, status text, clock,
// and no browser engine until a browser view is needed.
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "support/GuiFixture.h"
#include "support/NamedPipe.h"
#include "support/WebViews.h"
#include "ui/LazyWebView.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::engineView;
using velmora::test::GuiFixture;
using velmora::test::NamedPipe;
using velmora::test::samplePng;
using velmora::test::TestEnvironment;
using velmora::test::UserDataHome;

namespace {
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    TestEnvironment* env = nullptr;

    MainWindow* start() { return &gui->start(); }
    QString status(int panel) const { return gui->status(panel); }
    PictureView* chartView(int chart) const {
        const char* names[3] = {"Image_DiCi", "Image_HeiZi", "Image_FuShe"};
        return gui->find<PictureView>(QString::fromLatin1(names[chart]));
    }
    // The memo shows the template once its tab is built, which reads the template.
    QString pageTemplate() const {
        gui->build(QStringLiteral("TabSheet3"));
        return gui->find<QPlainTextEdit>(QStringLiteral("Memo_WebPageMb"))->toPlainText();
    }
    // The start page's two views are on tabs built when first shown: asked for, the tab is built.
    LazyWebView* browser(const char* name) const {
        for (const auto& [view, sheet] : {std::pair{"WebBrowser_Info", "TabSheet26"}, std::pair{"WebBrowser2", "TabSheet3"}})
            if (qstrcmp(name, view) == 0)
                gui->build(QString::fromLatin1(sheet));
        return gui->find<LazyWebView>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void init() {
        gui = std::make_unique<GuiFixture>();
        qApp->installEventFilter(&gui->rightClicks);
        env = &gui->env;
    }
    void cleanup() { gui.reset(); }

    void startsWithTheLayoutDefaultsAndNoEngine() {
        const QDateTime fixed(QDate(2011, 3, 20), QTime(8, 0, 0));
        Clock::setNowForTests([fixed] { return fixed; });
        MainWindow* form = start();

        QCOMPARE(form->windowTitle(), QStringLiteral("VelmoraVer 1.20.20110320"));
        QCOMPARE(gui->find<QLineEdit>(QStringLiteral("Edit_Ver"))->text(), QStringLiteral("Ver 1.20.20110320"));
        QCOMPARE(gui->find<QSystemTrayIcon>(QStringLiteral("CoolTrayIcon1"))->toolTip(), form->windowTitle());
        QVERIFY(!gui->find<QSystemTrayIcon>(QStringLiteral("CoolTrayIcon1"))->icon().isNull());
        QCOMPARE(baseDir(), env->programFolder());
        QVERIFY(QDir(env->path(QStringLiteral("temp"))).exists());
        QVERIFY(!form->findChild<QWidget*>(QStringLiteral("Image_T_2"))); // the overlays come with the first map
        gui->build(QStringLiteral("TabSheet14"));
        QCOMPARE(gui->find<QDateEdit>(QStringLiteral("DateTimePicker1"))->date(), QDate(2011, 3, 20));
        QCOMPARE(status(0), QStringLiteral("Velmora不是预测软件仅供参考和学习."));
        QCOMPARE(status(1), QStringLiteral("所有数据均来自网络,仅供参考,不可为权威信息发表"));
        QCOMPARE(form->size(), QSize(843, 732));
        QCOMPARE(form->minimumSize(), QSize(843, 718));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto* banner = gui->find(QStringLiteral("Image1"));
        QCOMPARE(banner->mapTo(form, QPoint()), QPoint(0, 0));
        QCOMPARE(banner->height(), 97);
        QCOMPARE(gui->find(QStringLiteral("PageControl1"))->mapTo(form, QPoint()).y(), 97); // below the banner

        gui->showPage(QStringLiteral("TabSheet8"));
        for (int chart = 0; chart < 3; ++chart)
            QVERIFY(!chartView(chart)->hasPicture());
        QVERIFY(pageTemplate().isEmpty()); // no template installed
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(LazyWebView::createdViewCount(), 0);

        // The launcher is written once the window is shown, not before.
        const QString launcher = env->desktopFolder() + QStringLiteral("/Velmora.desktop");
        QVERIFY(QFile::exists(launcher));
        QFile::remove(launcher);
        start(); // the next start puts it back
        QVERIFY(!QFile::exists(launcher));
        QTRY_VERIFY(QFile::exists(launcher));
        gui->window().hide();
        QFile::remove(launcher);
        gui->window().show(); // only once a run
        QCoreApplication::processEvents(); // where a launcher would be written
        QVERIFY(!QFile::exists(launcher));
    }

    void theShownWindowNeedsNoStyleSheetEngine() {
        // Style sheets load an engine of their own (half a megabyte of code at start): the start page has none.
        MainWindow* form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(qApp->styleSheet().isEmpty());
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        widgets << form;
        for (QWidget* widget : std::as_const(widgets)) {
            QVERIFY2(widget->styleSheet().isEmpty(), qPrintable(widget->objectName()));
            QVERIFY2(!widget->style()->inherits("QStyleSheetStyle"), qPrintable(widget->objectName()));
        }
        // The main tabs still look like a row of buttons: apart, framed, the current one blue.
        auto* bar = gui->find<QTabWidget>(QStringLiteral("PageControl1"))->tabBar();
        const QImage look = bar->grab().toImage();
        for (int i = 0; i + 1 < bar->count(); ++i)
            QVERIFY(bar->tabRect(i).right() < bar->tabRect(i + 1).left());
        const auto inside = [&](int tab) {
            return look.pixelColor(bar->tabRect(tab).left() + 8, bar->tabRect(tab).center().y());
        };
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(inside(0), QColor(0xc9, 0xd9, 0xef));
        QVERIFY(inside(1).lightness() > 210 && inside(1).blue() < inside(0).blue()); // the light gradient
        const QRect second = bar->tabRect(1);
        QVERIFY(look.pixelColor(second.left() + 2, second.center().y()).lightness() < 170); // its frame
    }

    // Installed, the program's folder belongs to the system: what it writes goes to the user's data folder, and
    // what it only reads is found beside the program; nothing of it is linked into the user's folder.
    void anInstalledProgramWorksInItsUsersDataFolder() {
        const UserDataHome home;
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"), "\xEF\xBB\xBF<html><|--ABC--|></html>");
        setProgramFolderWritableForTests(false);
        {
            start();
            const QString user = home.folder();
            QCOMPARE(baseDir(), user);
            QVERIFY(QDir(user + QStringLiteral("temp")).exists());
            QVERIFY(!QDir(env->path(QStringLiteral("temp"))).exists());
            QCOMPARE(pageTemplate(), QStringLiteral("<html><|--ABC--|></html>"));
            QVERIFY(!QFileInfo::exists(user + QStringLiteral("Plugins")));
            QVERIFY(!QFileInfo::exists(user + QStringLiteral("Sound")));
            gui->closeWindow();
        }
    }

    void theClockTicksInPanelTwo() {
        int tick = 0;
        Clock::setNowForTests([&tick] { return QDateTime(QDate(2011, 3, 20), QTime(8, 0, tick++ % 60)); });
        start();
        QVERIFY(status(2).isEmpty()); // empty until the first tick
        QTRY_VERIFY(!status(2).isEmpty());
        const QString first = status(2);
        QCOMPARE(first, Clock::clockText(QDateTime(QDate(2011, 3, 20), QTime(8, 0, tick - 1))));
        QTRY_VERIFY(status(2) != first);

        // Hidden, the panel keeps still while the clock text goes on; shown again, the panel is current at once.
        gui->window().hide();
        const QString shownLast = status(2);
        QTRY_VERIFY(gui->window().clockText() != shownLast);
        QCOMPARE(status(2), shownLast);
        gui->window().show();
        QCOMPARE(status(2), gui->window().clockText());
    }

    void theClockPanelKeepsItsSize() {
        start();
        const QWidget* panel = gui->find(QStringLiteral("StatusBar1_Panel2"));
        QTRY_VERIFY(!status(2).isEmpty());
        const QSize size = panel->size();
        QVERIFY(size.width() > panel->fontMetrics().horizontalAdvance(status(2))); // the whole time shows
        QCOMPARE(panel->minimumSize(), panel->maximumSize()); // a new time never lays out the bar again
        QCOMPARE(panel->size(), size);
    }

    void loadsTheInstalledTemplate() {
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"),
                       "\xEF\xBB\xBF<html><|--ABC--|><|--Time--|>\xE4\xB8\xAD</html>");
        start();
        QCOMPARE(pageTemplate(), QStringLiteral("<html><|--ABC--|><|--Time--|>中</html>"));
    }

    // The pages other than the start page, and the start page's tabs but the one on view, are built when their
    // tab is first shown, and only once.
    void otherPagesAreBuiltWhenFirstShown_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("control");
        QTest::newRow("news") << QStringLiteral("TabSheet27") << QStringLiteral("WebBrowser1");
        QTest::newRow("reference") << QStringLiteral("TabSheet8") << QStringLiteral("Image_DiCi");
        QTest::newRow("learning") << QStringLiteral("TabSheet4") << QStringLiteral("Memo6");
        QTest::newRow("update notes") << QStringLiteral("TabSheet13") << QStringLiteral("Label14");
        QTest::newRow("station 2") << QStringLiteral("TabSheet25") << QStringLiteral("Image_2_Map");
        QTest::newRow("station 3") << QStringLiteral("TabSheet16") << QStringLiteral("CheckBox_3_Monitor");
        QTest::newRow("quick reports") << QStringLiteral("TabSheet26") << QStringLiteral("Button_Info_Refresh");
        QTest::newRow("China map") << QStringLiteral("TabSheet3") << QStringLiteral("Button_CEM_Refresh");
        QTest::newRow("replay") << QStringLiteral("TabSheet14") << QStringLiteral("DateTimePicker1");
    }
    void otherPagesAreBuiltWhenFirstShown() {
        QFETCH(QString, sheet);
        QFETCH(QString, control);
        MainWindow* form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(gui->find(sheet)->findChildren<QWidget*>().isEmpty());
        QVERIFY(!form->findChild<QWidget*>(control));
        gui->showPage(sheet);
        QVERIFY(gui->find(control)->isVisible()); // at once, not after the empty sheet was painted
        const qsizetype built = gui->find(sheet)->findChildren<QObject*>().size();
        gui->showPage(QStringLiteral("TabSheet12")); // the tab on view at start
        gui->showPage(sheet);
        QCOMPARE(gui->find(sheet)->findChildren<QObject*>().size(), built);
    }

    void learningPicturesAndTextsLoadWithTheirPage() {
        start();
        QVERIFY(!gui->window().findChild<PictureView*>(QStringLiteral("Image9")));
        gui->showPage(QStringLiteral("TabSheet4"));
        QVERIFY(!gui->find<QPlainTextEdit>(QStringLiteral("Memo3"))->toPlainText().isEmpty());
        // Each picture is decoded when its own tab is first shown, a scaled one at its shown size.
        const struct {
            const char* tabs;
            const char* sheet;
            const char* picture;
        } pictures[] = {{"PageControl2", "TabSheet18", "Image9"}, {"PageControl4", "TabSheet20", "Image10"},
                        {"PageControl4", "TabSheet21", "Image5"}, {"PageControl2", "TabSheet7", "Image4"},
                        {"PageControl2", "TabSheet9", "Image6"},  {"PageControl2", "TabSheet10", "Image7"}};
        for (const auto& row : pictures) {
            auto* view = gui->find<PictureView>(QString::fromLatin1(row.picture));
            QVERIFY2(!view->hasPicture(), row.picture);
            gui->find<QTabWidget>(QString::fromLatin1(row.tabs))
                ->setCurrentWidget(gui->find(QString::fromLatin1(row.sheet)));
            QVERIFY2(view->hasPicture(), row.picture);
            if (view->hasScaledContents()) // never larger than shown
                QVERIFY2(view->pixmap().width() <= view->width() && view->pixmap().height() <= view->height(),
                         row.picture);
        }
        // The largest one, drawn at twice its view's size, is decoded at the size it is shown at.
        QCOMPARE(gui->find<PictureView>(QStringLiteral("Image4"))->pixmap().size(),
                 gui->find<PictureView>(QStringLiteral("Image4"))->contentsRect().size());
    }

    void showsOnlyTheChartsThatAreCached() {
        env->writeFile(QStringLiteral("temp/HeiZi.png"), samplePng());
        start();
        gui->showPage(QStringLiteral("TabSheet8")); // the charts load with their page
        QVERIFY(!chartView(0)->hasPicture());
        QVERIFY(chartView(1)->hasPicture());
        QVERIFY(!chartView(2)->hasPicture());
    }

    void aBrokenCachedChartIsReportedAndStartUpGoesOn() {
        env->writeFile(QStringLiteral("temp/DiCi.png"), "<html>not a chart</html>");
        env->writeFile(QStringLiteral("temp/FuShe.png"), samplePng());
        start();
        QVERIFY(MessageBoxes::shown().isEmpty()); // the charts load with their page
        gui->showPage(QStringLiteral("TabSheet8"));
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QVERIFY(MessageBoxes::shown().first().text.contains(QStringLiteral("DiCi.png")));
        QVERIFY(!chartView(0)->hasPicture());
        QVERIFY(chartView(2)->hasPicture());
        QTRY_VERIFY(QFile::exists(env->desktopFolder() + QStringLiteral("/Velmora.desktop"))); // once shown
        QCOMPARE(status(0), QStringLiteral("Velmora不是预测软件仅供参考和学习."));
        QVERIFY(QFile::exists(env->path(QStringLiteral("temp/DiCi.png")))); // the cache keeps the file
    }

    void pipesWhereFilesAreExpectedAreReportedAndStartUpGoesOn() {
        QVERIFY(QDir().mkpath(env->path(QStringLiteral("temp"))));
        QVERIFY(QDir().mkpath(env->path(QStringLiteral("Plugins/ChinaEarthquakeMap"))));
        const NamedPipe chart(env->path(QStringLiteral("temp/DiCi.png")), samplePng());
        const NamedPipe page(env->path(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm")), "\xEF\xBB\xBF<html>");
        start();
        gui->showPage(QStringLiteral("TabSheet8"));
        QVERIFY(!chart.wasRead());
        QVERIFY(!page.wasRead());
        QVERIFY(!chartView(0)->hasPicture());
        QVERIFY(pageTemplate().isEmpty());
        const QStringList boxes = MessageBoxes::shownTexts();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.filter(QStringLiteral("MB.htm")).size() == 1, qPrintable(boxes.join(u'\n')));
        QVERIFY2(boxes.filter(QStringLiteral("DiCi.png")).size() == 1, qPrintable(boxes.join(u'\n')));
        QTRY_VERIFY(QFile::exists(env->desktopFolder() + QStringLiteral("/Velmora.desktop"))); // once shown
    }

    void rightClicksAreFilteredInThreeBrowserViewsOnly() {
        const int created = LazyWebView::createdViewCount();
        MainWindow* form = start();
        form->hide(); // every page built, no browser view shown
        gui->showPage(QStringLiteral("TabSheet27"));
        gui->showPage(QStringLiteral("TabSheet8"));
        struct Case {
            QWidget* view;
            int expected;
        } cases[] = {{browser("WebBrowser_Info"), 0},
                     {browser("WebBrowser2"), 0},
                     {browser("WebBrowser3"), 0},
                     {browser("WebBrowser1"), 1}};
        for (const Case& c : cases) {
            PressCounter counter;
            c.view->installEventFilter(&counter);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                              Qt::NoModifier);
            QApplication::sendEvent(c.view, &press);
            QCOMPARE(counter.presses, c.expected);
            c.view->removeEventFilter(&counter);
        }
        QCOMPARE(LazyWebView::createdViewCount(), created);
    }

    // The tab shows at once with a placeholder; the engine starts after that paint, and its view shows only
    // once it has drawn the page.
    void aBrowserViewStartsWhenItsTabIsFirstShown() {
        env->writeFile(QStringLiteral("page.htm"), "<html><body>news</body></html>");
        MainWindow* form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!form->findChild<LazyWebView*>(QStringLiteral("WebBrowser1")));    // the page is built when shown
        gui->find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1); // the news tab
        LazyWebView* news = browser("WebBrowser1");
        auto* placeholder = gui->find<QLabel>(QStringLiteral("WebBrowser1_Loading"));
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->text(), QStringLiteral("正在加载…"));
        QCOMPARE(placeholder->geometry(), news->rect());
        QVERIFY(!news->isCreated()); // once the placeholder is painted

        // A page asked for at once: the placeholder stays until the page is drawn.
        bool coveredAtLoad = false;
        connect(news, &LazyWebView::loadFinished, this, [&] { coveredAtLoad = news->isPlaceholderShown(); });
        QSignalSpy loaded(news, &LazyWebView::loadFinished);
        news->navigate(QUrl::fromLocalFile(env->path(QStringLiteral("page.htm"))));
        QVERIFY(news->isCreated());
        QVERIFY(!browser("WebBrowser_Info")->isCreated());
        QVERIFY(loaded.wait(30'000));
        QCOMPARE(loaded.first().first().toBool(), true);
        QVERIFY(coveredAtLoad);
        QTRY_VERIFY_WITH_TIMEOUT(!placeholder->isVisible(), 10'000);
        QVERIFY(engineView(news)->isVisible());
    }

    void silentViewsShowNoScriptDialogs() {
        env->writeFile(
            QStringLiteral("alert.htm"),
            "<html><body><script>alert('x'); confirm('y'); document.title = 'after';</script></body></html>");
        start();
        // A dialog the page might open would be modal; close it, and fail, rather than hang.
        bool dialogSeen = false;
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, this, [&dialogSeen] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogSeen = true;
                modal->close();
            }
        });
        watchdog.start(100);
        QSignalSpy loaded(browser("WebBrowser_Info"), &LazyWebView::loadFinished);
        browser("WebBrowser_Info")->navigate(QUrl::fromLocalFile(env->path(QStringLiteral("alert.htm"))));
        QVERIFY(loaded.wait(30'000));
        QTRY_COMPARE(engineView(browser("WebBrowser_Info"))->title(), QStringLiteral("after"));
        QVERIFY(!dialogSeen);
        QCOMPARE(engineView(browser("WebBrowser_Info"))->contextMenuPolicy(), Qt::NoContextMenu);
    }

    void closingTheWindowEndsTheProgram() {
        MainWindow* form = start();
        QTimer::singleShot(0, form, [form] { form->close(); });
        QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(1); }); // only if closing did not end it
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(MessageBoxes::shown().isEmpty()); // no question asked
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
