// The space-weather charts and the browser pages against the test server.
#include "base/HostSettings.h"
#include "base/Network.h"
#include "reference/BrowserPages.h"
#include "reference/SpaceWeatherChart.h"
#include "support/GuiFixture.h"
#include "support/WebViews.h"
#include "ui/LazyWebView.h"
#include "ui/Links.h"
#include "ui/MessageBoxes.h"
#include "ui/PictureView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

namespace {
const char* probes[3] = {"/Dst.jsp", "/ssn.jsp", "/F107-month.jsp"};
const char* images[3] = {"/pics/last_7_days.png", "/pics/ssn.png", "/pics/f107.png"};
const char* caches[3] = {"temp/DiCi.png", "temp/HeiZi.png", "temp/FuShe.png"};
const char* chartViews[3] = {"Image_DiCi", "Image_HeiZi", "Image_FuShe"};
const char* chartButtons[3] = {"Button7", "Button8", "Button9"};
const char* chartLabels[3] = {"Label5", "Label17", "Label18"};
} // namespace

class TestReference : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    TestEnvironment* env = nullptr;
    LocalHttpServer* server = nullptr;

    PictureView* chartView(int chart) const { return gui->find<PictureView>(QString::fromLatin1(chartViews[chart])); }
    QPushButton* chartButton(int chart) const {
        return gui->find<QPushButton>(QString::fromLatin1(chartButtons[chart]));
    }
    QLabel* chartLabel(int chart) const { return gui->find<QLabel>(QString::fromLatin1(chartLabels[chart])); }
    QPushButton* button(const char* name) const { return gui->find<QPushButton>(QString::fromLatin1(name)); }
    LazyWebView* browser(const char* name) const { return gui->find<LazyWebView>(QString::fromLatin1(name)); }

    void serve(const char* path, const QByteArray& body, int status = 200, int delayMs = 0) {
        Response response;
        response.body = body;
        response.status = status;
        response.delayMs = delayMs;
        server->setRoute(QString::fromLatin1(path), response);
    }

private Q_SLOTS:
    void init() {
        gui = std::make_unique<GuiFixture>(std::initializer_list<Service>{Service::SpaceWeather});
        env = &gui->env;
        server = gui->server.get();
        for (int i = 0; i < 3; ++i) {
            serve(probes[i], "<html>ok</html>");
            serve(images[i], samplePng(30 + i, 20));
        }
        gui->start();
        gui->showPage(QStringLiteral("TabSheet8"));
    }
    void cleanup() { gui.reset(); }

    void aRefreshShowsAndCachesItsChart_data() {
        QTest::addColumn<int>("chart");
        QTest::newRow("Dst") << 0;
        QTest::newRow("sunspots") << 1;
        QTest::newRow("F10.7") << 2;
    }
    void aRefreshShowsAndCachesItsChart() {
        QFETCH(int, chart);
        chartButton(chart)->click();
        gui->settle();
        QVERIFY(chartView(chart)->hasPicture());
        QCOMPARE(chartView(chart)->pixmap().width(), 30 + chart);
        QCOMPARE(env->readFile(QString::fromLatin1(caches[chart])), samplePng(30 + chart, 20));
        QCOMPARE(gui->status(0), QStringLiteral("..."));
        QVERIFY(gui->find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"))->toPlainText().isEmpty());
        // The next start shows it again without any network.
        setNetConnectedForTests(false);
        gui->server.reset();
        gui->start();
        gui->showPage(QStringLiteral("TabSheet8"));
        QVERIFY(chartView(chart)->hasPicture());
    }

    void noNetworkShowsTheBoxAndLeavesEverything() {
        setNetConnectedForTests(false);
        chartButton(0)->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("网络未连接!")});
        QCOMPARE(gui->status(0), QStringLiteral("请稍候正在加载数据..."));
        QVERIFY(server->requests().isEmpty());
        QVERIFY(!QFile::exists(env->path(QString::fromLatin1(caches[0]))));
    }

    void anUnreachableProbeNeverRequestsTheImage() {
        serve(probes[1], "busy", 503);
        chartButton(1)->click();
        gui->settle();
        QCOMPARE(gui->status(0), QStringLiteral("数据服务器繁忙请稍后再进行查询..."));
        QCOMPARE(server->requestCount(QString::fromLatin1(images[1])), 0);
    }

    void aFailedImageRequestKeepsTheOldCache() {
        chartButton(2)->click();
        gui->settle();
        serve(images[2], "gone", 404);
        chartButton(2)->click();
        gui->settle();
        QCOMPARE(gui->status(0), QStringLiteral("..."));
        QCOMPARE(env->readFile(QString::fromLatin1(caches[2])), samplePng(32, 20));
        QCOMPARE(chartView(2)->pixmap().width(), 32);
    }

    void aNonPngIsReportedAndKept() {
        chartButton(0)->click();
        gui->settle();
        serve(images[0], "<html>maintenance</html>");
        chartButton(0)->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown().first().kind, MessageBoxes::Kind::Error);
        QCOMPARE(chartView(0)->pixmap().width(), 30); // the view keeps its picture
        QCOMPARE(env->readFile(QString::fromLatin1(caches[0])), QByteArray("<html>maintenance</html>"));
        QCOMPARE(gui->status(0), QStringLiteral("请稍候正在加载数据..."));
    }

    void aSecondPressWhileItsRefreshRunsIsIgnored() {
        serve(images[1], samplePng(31, 20), 200, 2000);
        chartButton(1)->click();
        QTRY_COMPARE(server->requestCount(QString::fromLatin1(images[1])), 1); // its download runs
        QVERIFY(chartButton(1)->isEnabled());
        chartButton(1)->click();
        gui->settle();
        QCOMPARE(server->requestCount(QString::fromLatin1(images[1])), 1);
    }

    void sideTextsBeginAsTheLayoutSays() {
        QVERIFY(chartLabel(0)->text().startsWith(QStringLiteral("磁暴是地球磁场的剧烈扰动")));
        QVERIFY(chartLabel(1)->text().startsWith(QStringLiteral("太阳黑子是主要发生在太阳光球层的渐变型太阳活动")));
        QVERIFY(chartLabel(2)->text().startsWith(
            QStringLiteral("太阳10.7厘米波长（2800MHz）的射电辐射通量是表征太阳活动水平的一个重要参量")));
        for (int chart = 0; chart < 3; ++chart)
            QVERIFY(chartLabel(chart)->text().size() > 100);
    }

    void theNewsAddressStandsAsWritten() {
        HostSettings::set(Service::BaiduNews, QStringLiteral("news.example.test"));
        QCOMPARE(newsSearchAddress(),
                 QStringLiteral(
                     "http://news.example.test/ns?word=%B5%D8%D5%F0&tn=newstitle&from=news&ie=gb2312&bs=%B5%D8%D5%F0"
                     "&sr=0&cl=2&rn=100&ct=0&prevct=no"));
        // The news view is asked for exactly that address, without a connection test.
        setNetConnectedForTests(false);
        Response page;
        page.body = "<html><title>news</title></html>";
        server->setRoute(QStringLiteral("/ns"), page);
        HostSettings::set(Service::BaiduNews, server->hostPort());
        gui->showPage(QStringLiteral("TabSheet27"));
        button("Button3")->click();
        QVERIFY(MessageBoxes::shown().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(QStringLiteral("/ns")), 1, 30'000);
        // The engine may ask for the site's icon after the page: the page's own request is the one to check.
        QByteArray newsTarget;
        for (const RecordedRequest& request : server->requests())
            if (request.path == "/ns")
                newsTarget = request.target;
        QCOMPARE(
            newsTarget,
            QByteArray("/ns?word=%B5%D8%D5%F0&tn=newstitle&from=news&ie=gb2312&bs=%B5%D8%D5%F0&sr=0&cl=2&rn=100&ct=0"
                       "&prevct=no"));
    }

    // The news view and the weather view show a page with a link to a new window over all of it.
    void windowsAPageAsksForGoToTheUsersBrowser_data() {
        QTest::addColumn<bool>("news");
        QTest::newRow("news") << true;
        QTest::newRow("weather") << false;
    }
    void windowsAPageAsksForGoToTheUsersBrowser() {
        QFETCH(bool, news);
        QStringList opened;
        setLinkOpenerForTests([&opened](const QString& address) { opened << address; });
        const QByteArray page = "<html><head><title>links</title></head><body style=\"margin:0\">"
                                "<a href=\"http://example.test/blank?id=1\" target=\"_blank\" style=\"display:block;"
                                "position:fixed;left:0;top:0;width:100%;height:100%\">new window</a></body></html>";
        if (news)
            gui->showPage(QStringLiteral("TabSheet27"));
        LazyWebView* browser = this->browser(news ? "WebBrowser1" : "WebBrowser3");
        if (news) {
            Response response;
            response.body = page;
            server->setRoute(QStringLiteral("/ns"), response);
            HostSettings::set(Service::BaiduNews, server->hostPort());
            button("Button3")->click();
        } else {
            env->writeFile(QStringLiteral("Plugins/weather/中国卫星云图/Index.htm"), page);
            button("Button10")->click();
        }
        bringToFront(browser);
        QWebEngineView* view = engineView(browser);
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("links"), 30'000);
        QTRY_VERIFY(view->focusProxy());

        clickMiddleUntil(view, [&opened] { return !opened.isEmpty(); });
        QTRY_COMPARE(opened, QStringList{QStringLiteral("http://example.test/blank?id=1")});
        // Only web addresses leave; the last request is handled after the others.
        view->page()->runJavaScript(
            QStringLiteral("window.open('file:///etc/passwd'); window.open('ftp://example.test/');"
                           "window.open('http://example.test/open?id=2');"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 10'000);
        QCOMPARE(opened.last(), QStringLiteral("http://example.test/open?id=2"));
        QCOMPARE(view->title(), QStringLiteral("links")); // nothing opened inside the view
    }

    void aPageLoopingOnAlertsShowsOnlyTheFirstFew() {
        Response response;
        response.body = "<html><head><title>start</title></head><body><script>"
                        "for (let i = 0; i < 40; ++i) alert('alert ' + i); confirm('sure?'); prompt('name?');"
                        "document.title = 'done';</script></body></html>";
        server->setRoute(QStringLiteral("/ns"), response);
        HostSettings::set(Service::BaiduNews, server->hostPort());
        gui->showPage(QStringLiteral("TabSheet27"));
        button("Button3")->click();
        QTRY_COMPARE_WITH_TIMEOUT(engineView(browser("WebBrowser1"))->title(), QStringLiteral("done"), 30'000);
        const QStringList firstFew = {QStringLiteral("alert 0"), QStringLiteral("alert 1"), QStringLiteral("alert 2")};
        QCOMPARE(MessageBoxes::shownTexts(), firstFew);
        // A new search is a new page: it may show its first few again.
        MessageBoxes::clearShown();
        QSignalSpy titles(engineView(browser("WebBrowser1")), &QWebEngineView::titleChanged);
        button("Button3")->click();
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("done")}), 30'000);
        QCOMPARE(MessageBoxes::shownTexts(), firstFew);
    }

    void weatherPages() {
        // A missing page does nothing visible; with the page there, the view shows it.
        button("Button6")->click();
        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(!browser("WebBrowser3")->isCreated());
        env->writeFile(QStringLiteral("Plugins/weather/中国卫星云图/Index.htm"), "<html><title>云图</title></html>");
        button("Button10")->click();
        QVERIFY(browser("WebBrowser3")->isCreated());
        QTRY_COMPARE_WITH_TIMEOUT(engineView(browser("WebBrowser3"))->title(), QStringLiteral("云图"), 30'000);
        setNetConnectedForTests(false);
        button("Button10")->click();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("网络未连接!")});
    }
};

QTEST_MAIN(TestReference)
#include "test_reference.moc"
