// The main window's start-up: caption, working folder, template, cached charts, launcher, status text, clock,
// and no browser engine until a browser view is needed.
#include "app/Form1.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"
#include "ui/LazyWebView.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"
#include "ui/RightClickFilter.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using namespace velmora;
using velmora::test::NamedPipe;
using velmora::test::samplePng;
using velmora::test::TestEnvironment;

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

    std::unique_ptr<TestEnvironment> env;
    RightClickFilter rightClicks;

    std::unique_ptr<Form1> start() {
        auto form = std::make_unique<Form1>(&rightClicks);
        form->show();
        return form;
    }

private Q_SLOTS:
    void initTestCase() { qApp->installEventFilter(&rightClicks); }
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void startsWithTheLayoutDefaultsAndNoEngine() {
        const QDateTime fixed(QDate(2011, 3, 20), QTime(8, 0, 0));
        Clock::setNowForTests([fixed] { return fixed; });
        auto form = start();

        QCOMPARE(form->windowTitle(), QStringLiteral("VelmoraVer 1.20.20110320"));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("Edit_Ver"))->text(), QStringLiteral("Ver 1.20.20110320"));
        QCOMPARE(form->CoolTrayIcon1->toolTip(), form->windowTitle());
        QVERIFY(!form->CoolTrayIcon1->icon().isNull());
        QCOMPARE(BaseDir(), env->programFolder());
        QVERIFY(QDir(env->path(QStringLiteral("temp"))).exists());
        QCOMPARE(form->replay.day->date(), QDate(2011, 3, 20));
        QCOMPARE(form->statusText(0), QStringLiteral("Velmora不是预测软件仅供参考和学习."));
        QCOMPARE(form->statusText(1), QStringLiteral("所有数据均来自网络,仅供参考,不可为权威信息发表"));
        QCOMPARE(form->size(), QSize(843, 732));
        QCOMPARE(form->minimumSize(), QSize(843, 718));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->Image1->mapTo(form.get(), QPoint()), QPoint(0, 0));
        QCOMPARE(form->Image1->height(), 97);
        QCOMPARE(form->PageControl1->mapTo(form.get(), QPoint()).y(), 97); // below the banner, not over it

        for (PictureView* chart : {form->charts[0].view, form->charts[1].view, form->charts[2].view})
            QVERIFY(!chart->hasPicture());
        QVERIFY(form->chinaMap.pageTemplate->toPlainText().isEmpty()); // no template installed
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(LazyWebView::createdViewCount(), 0);

        const QString launcher = env->desktopFolder() + QStringLiteral("/Velmora.desktop");
        QVERIFY(QFile::exists(launcher));
        QFile::remove(launcher);
        auto again = start(); // the next start puts it back
        QVERIFY(QFile::exists(launcher));
    }

    // Installed, the program's folder belongs to the system: what it writes goes to the user's data folder, and
    // what it reads is still found below BaseDir.
    void anInstalledProgramWorksInItsUsersDataFolder() {
        QTemporaryDir home;
        const bool dataHomeSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        const QString appName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"), "\xEF\xBB\xBF<html><|--ABC--|></html>");
        setProgramFolderWritableForTests(false);
        {
            auto form = start();
            const QString user = home.filePath(QStringLiteral("Velmora/"));
            QCOMPARE(BaseDir(), user);
            QVERIFY(QDir(user + QStringLiteral("temp")).exists());
            QVERIFY(!QDir(env->path(QStringLiteral("temp"))).exists());
            QCOMPARE(form->chinaMap.pageTemplate->toPlainText(), QStringLiteral("<html><|--ABC--|></html>"));
            QVERIFY(QFileInfo(user + QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm")).isSymLink());
        }
        QCoreApplication::setApplicationName(appName);
        dataHomeSet ? qputenv("XDG_DATA_HOME", dataHome) : qunsetenv("XDG_DATA_HOME");
    }

    void theClockTicksInPanelTwo() {
        int tick = 0;
        Clock::setNowForTests([&tick] { return QDateTime(QDate(2011, 3, 20), QTime(8, 0, tick++ % 60)); });
        auto form = start();
        QVERIFY(form->statusText(2).isEmpty()); // empty until the first tick
        QTRY_VERIFY(!form->statusText(2).isEmpty());
        const QString first = form->statusText(2);
        QCOMPARE(first, Clock::clockText(QDateTime(QDate(2011, 3, 20), QTime(8, 0, tick - 1))));
        QTRY_VERIFY(form->statusText(2) != first);

        // Hidden, the panel keeps still while the clock text goes on; shown again, the panel is current at once.
        form->hide();
        const QString shownLast = form->statusText(2);
        QTRY_VERIFY(form->clockText() != shownLast);
        QCOMPARE(form->statusText(2), shownLast);
        form->show();
        QCOMPARE(form->statusText(2), form->clockText());
    }

    void theClockPanelKeepsItsSize() {
        auto form = start();
        const QWidget* panel = form->findChild<QWidget*>(QStringLiteral("StatusBar1_Panel2"));
        QTRY_VERIFY(!form->statusText(2).isEmpty());
        const QSize size = panel->size();
        QVERIFY(size.width() > 150);
        QCOMPARE(panel->minimumSize(), panel->maximumSize()); // a new time never lays out the bar again
        QCOMPARE(panel->size(), size);
    }

    void loadsTheInstalledTemplate() {
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"),
                       "\xEF\xBB\xBF<html><|--ABC--|><|--Time--|>\xE4\xB8\xAD</html>");
        auto form = start();
        QCOMPARE(form->chinaMap.pageTemplate->toPlainText(), QStringLiteral("<html><|--ABC--|><|--Time--|>中</html>"));
    }

    void showsOnlyTheChartsThatAreCached() {
        env->writeFile(QStringLiteral("temp/HeiZi.png"), samplePng());
        auto form = start();
        QVERIFY(!form->charts[0].view->hasPicture());
        QVERIFY(form->charts[1].view->hasPicture());
        QVERIFY(!form->charts[2].view->hasPicture());
    }

    void aBrokenCachedChartIsReportedAndStartUpGoesOn() {
        env->writeFile(QStringLiteral("temp/DiCi.png"), "<html>not a chart</html>");
        env->writeFile(QStringLiteral("temp/FuShe.png"), samplePng());
        auto form = start();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QVERIFY(MessageBoxes::shown().first().text.contains(QStringLiteral("DiCi.png")));
        QVERIFY(!form->charts[0].view->hasPicture());
        QVERIFY(form->charts[2].view->hasPicture());
        QVERIFY(QFile::exists(env->desktopFolder() + QStringLiteral("/Velmora.desktop")));
        QCOMPARE(form->statusText(0), QStringLiteral("Velmora不是预测软件仅供参考和学习."));
        QVERIFY(QFile::exists(env->path(QStringLiteral("temp/DiCi.png")))); // the cache keeps the file
    }

    void pipesWhereFilesAreExpectedAreReportedAndStartUpGoesOn() {
        QVERIFY(QDir().mkpath(env->path(QStringLiteral("temp"))));
        QVERIFY(QDir().mkpath(env->path(QStringLiteral("Plugins/ChinaEarthquakeMap"))));
        const NamedPipe chart(env->path(QStringLiteral("temp/DiCi.png")), samplePng());
        const NamedPipe page(env->path(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm")), "\xEF\xBB\xBF<html>");
        auto form = start();
        QVERIFY(!chart.wasRead());
        QVERIFY(!page.wasRead());
        QVERIFY(!form->charts[0].view->hasPicture());
        QVERIFY(form->chinaMap.pageTemplate->toPlainText().isEmpty());
        const QStringList boxes = MessageBoxes::shownTexts();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.filter(QStringLiteral("MB.htm")).size() == 1, qPrintable(boxes.join(u'\n')));
        QVERIFY2(boxes.filter(QStringLiteral("DiCi.png")).size() == 1, qPrintable(boxes.join(u'\n')));
        QVERIFY(QFile::exists(env->desktopFolder() + QStringLiteral("/Velmora.desktop")));
    }

    void rightClicksAreFilteredInThreeBrowserViewsOnly() {
        auto form = start();
        struct Case {
            QWidget* view;
            int expected;
        } cases[] = {
            {form->info.browser, 0}, {form->chinaMap.browser, 0}, {form->weather.browser, 0}, {form->news.browser, 1}};
        for (const Case& c : cases) {
            PressCounter counter;
            c.view->installEventFilter(&counter);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                              Qt::NoModifier);
            QApplication::sendEvent(c.view, &press);
            QCOMPARE(counter.presses, c.expected);
            c.view->removeEventFilter(&counter);
        }
        QCOMPARE(LazyWebView::createdViewCount(), 0);
    }

    void aBrowserViewStartsWhenItsTabIsFirstShown() {
        env->writeFile(QStringLiteral("page.htm"), "<html><body>news</body></html>");
        auto form = start();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!form->news.browser->isCreated());
        form->PageControl1->setCurrentIndex(1); // the news tab
        QVERIFY(form->news.browser->isCreated());
        QVERIFY(!form->info.browser->isCreated());
        QSignalSpy loaded(form->news.browser, &LazyWebView::loadFinished);
        form->news.browser->navigate(QUrl::fromLocalFile(env->path(QStringLiteral("page.htm"))));
        QVERIFY(loaded.wait(30'000));
        QCOMPARE(loaded.first().first().toBool(), true);
    }

    void silentViewsShowNoScriptDialogs() {
        env->writeFile(
            QStringLiteral("alert.htm"),
            "<html><body><script>alert('x'); confirm('y'); document.title = 'after';</script></body></html>");
        auto form = start();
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
        QSignalSpy loaded(form->info.browser, &LazyWebView::loadFinished);
        form->info.browser->navigate(QUrl::fromLocalFile(env->path(QStringLiteral("alert.htm"))));
        QVERIFY(loaded.wait(30'000));
        QTRY_COMPARE(form->info.browser->view()->title(), QStringLiteral("after"));
        QVERIFY(!dialogSeen);
        QCOMPARE(form->info.browser->view()->contextMenuPolicy(), Qt::NoContextMenu);
    }

    void closingTheWindowEndsTheProgram() {
        auto form = start();
        QTimer::singleShot(0, form.get(), [&form] { form->close(); });
        QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(1); }); // only if closing did not end it
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(MessageBoxes::shown().isEmpty()); // no question asked
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
