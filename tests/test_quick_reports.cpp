// The quick-report channel and the China map page against the test server, through the window's controls.
#include "alerts/SoundOutput.h"
#include "alerts/TrayBalloon.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Gbk.h"
#include "base/HostSettings.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "quickreport/QuickReportChannel.h"
#include "support/GuiFixture.h"
#include "support/WebViews.h"
#include "ui/LazyWebView.h"
#include "ui/Links.h"
#include "ui/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::standin;
using namespace velmora::test;

namespace {

const QString mapScript = QStringLiteral("function showMap(){addQuake(103.8,31.0,5.1,'四川');}");

// A home page of the centre with a list of the given rows and the given map script.
QByteArray homePage(const QString& rows, const QString& map = mapScript) {
    // The page holds the hidden eqDetailId input, the rows in a table, the detailListNote list
    // that ends the list, and a script with the map function and initialize. The channel finds the
    // list inside the lowercase <head>.
    return (QStringLiteral("<html><head><title>中国地震台网</title>"
                           "<input type=\"hidden\" name=\"eqDetailId\" id=\"eqDetailId\" /><table>") +
            rows +
            QStringLiteral("</table></form><ul class=\"detailListNote\"><li>more</li></ul>"
                           "<script>") +
            map + QStringLiteral("function initialize(){showMap();}</script></head><body></body></html>"))
        .toUtf8();
}
const QString row1 = QStringLiteral(
    "<tr><td>四川汶川</td><td width=\"40px\" onclick=\"window.location='eq_detail2.jsp?id=1'\">地图</td></tr>");
// Adding this row to row1 makes the saved page bigger, and a different size is what counts as a
// change.
const QString row2 = QStringLiteral("<tr><td>云南大理州漾濞县</td><td>5.1</td></tr>");
// This text is both the status and the balloon text for a fetch that fails or a view that is given
// up.
const QString busyText = QStringLiteral("国内数据服务器繁忙暂时不能访问...");
} // namespace

class TestQuickReports : public QObject {
    Q_OBJECT

    std::unique_ptr<GuiFixture> gui;
    TestEnvironment* env = nullptr;
    LocalHttpServer* server = nullptr;
    QDateTime now;

    MonitorTab info() const { return gui->quickReports(); }
    // The controls of the two tabs, built when first shown: asked for, their tab is built.
    template <typename T> T* onTab(const char* sheet, const char* name) const {
        gui->build(QString::fromLatin1(sheet));
        return gui->find<T>(QString::fromLatin1(name));
    }
    QPushButton* chinaMapRefresh() const { return onTab<QPushButton>("TabSheet3", "Button_CEM_Refresh"); }
    QPlainTextEdit* templateMemo() const { return onTab<QPlainTextEdit>("TabSheet3", "Memo_WebPageMb"); }
    QLineEdit* mapSize() const { return onTab<QLineEdit>("TabSheet26", "Edit_Info_MapSize"); }
    QCheckBox* flag() const { return onTab<QCheckBox>("TabSheet26", "CheckBox_Info"); }
    // The two web views live on the lazily built tabs; any other name, such as WebBrowser3 once
    // its page is shown, is looked up directly.
    LazyWebView* browser(const char* name) const {
        if (qstrcmp(name, "WebBrowser2") == 0)
            return onTab<LazyWebView>("TabSheet3", name);
        if (qstrcmp(name, "WebBrowser_Info") == 0)
            return onTab<LazyWebView>("TabSheet26", name);
        return gui->find<LazyWebView>(QString::fromLatin1(name));
    }
    // Log lines end with the clock text of the frozen time, so expected lines are built with this.
    QString clock() const { return Clock::clockText(now); }
    QStringList log() const { return gui->log(); }
    // The quick-report page is saved as temp/temp.htm in the environment's folder.
    QString pagePath() const { return env->path(QStringLiteral("temp/temp.htm")); }
    void serveHome(const QByteArray& body, int status = 200) {
        Response response;
        response.status = status;
        response.body = body;
        server->setRoute(QStringLiteral("/index.jsp"), response);
    }
    // /m/list.jsp is asked before a fetch. With 200 the fetch goes ahead; 404 stops monitoring,
    // and 503 gives the busy message.
    void serveProbe(int status) {
        Response response;
        response.status = status;
        server->setRoute(QStringLiteral("/m/list.jsp"), response);
    }

    // The view of the quick reports or of the China map, its button and its status once loaded.
    struct RemoteView {
        LazyWebView* browser;
        QPushButton* refresh;
        // The status text once the view has loaded: "..." for the China map, the load message for
        // the quick reports.
        QString loaded;
    };
    RemoteView remoteView(bool chinaMap) const {
        if (chinaMap)
            return {browser("WebBrowser2"), chinaMapRefresh(), QStringLiteral("...")};
        return {browser("WebBrowser_Info"), info().refresh, QStringLiteral("数据加载成功...")};
    }
    // Refreshes the view with a page holding the extra list rows (quick reports) or map script (China map).
    RemoteView showRemotePage(bool chinaMap, const QString& extra = {}) {
        serveHome(chinaMap ? homePage(row1, extra.isEmpty() ? mapScript : extra) : homePage(row1 + extra));
        const RemoteView view = remoteView(chinaMap);
        view.refresh->click();
        return view;
    }

    // Shared data rows, so a case runs once against the quick-report view and once against the
    // China map view.
    static void addRemoteViewRows() {
        QTest::addColumn<bool>("chinaMap");
        QTest::newRow("quick reports") << false;
        QTest::newRow("China map") << true;
    }

private Q_SLOTS:
    void init() {
        gui = std::make_unique<GuiFixture>(std::initializer_list<Service>{Service::Ceic});
        env = &gui->env;
        server = gui->server.get();
        now = QDateTime(QDate(2011, 3, 20), QTime(10, 0, 0));
        // A template with a UTF-8 byte order mark and the <|--ABC--|> marker is written before
        // start so the China map tab finds it.
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"),
                       "\xEF\xBB\xBF<html><head><title>map</title></head><body><script><|--ABC--|>showMap();"
                       "</script></body></html>");
        Clock::setNowForTests([this] { return now; });
        // Scale 0.001 shortens the program's waits, so the five-minute timer runs 300 ms.
        // Intervals are compared through scaledMs, so they hold at any scale.
        Clock::setTimeScaleForTests(0.001);
        // Both routes start healthy; cases change them before clicking.
        serveProbe(200);
        serveHome(homePage(row1));
        gui->start();
        gui->tickClock();
    }
    void cleanup() { gui.reset(); }

    void theFirstPageIsTheBaselineAndTheNextChangeAlarms() {
        // Turning monitoring on starts the first refresh at once.
        info().monitor->setChecked(true);
        gui->settle();
        QVERIFY(QFile::exists(pagePath()));
        const qint64 size = QFileInfo(pagePath()).size();
        // The page's signature is its size in bytes, shown in the map size field.
        QCOMPARE(mapSize()->text(), QString::number(size));
        // The first page only sets the baseline, which the checked flag marks, and raises no
        // alarm.
        QVERIFY(flag()->isChecked());
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));
        // The log holds a line of 38 dashes, then loading, the signature with the 14-digit stamp
        // of the frozen time, downloading, and saved.
        QCOMPARE(log(), (QStringList{QString(38, u'-'), QStringLiteral("[3]正在加载数据...") + clock(),
                                     QStringLiteral("[3]特征码:20110320100000"),
                                     QStringLiteral("[3]正在下载数据...") + clock(),
                                     QStringLiteral("[3]数据保存成功...") + clock()}));
        // The request carries the same 14-digit stamp as its query string.
        QCOMPARE(server->requests().last().target, QByteArray("/index.jsp?20110320100000"));
        QVERIFY(info().timer->isActive());
        // The next refresh is due after five scaled minutes.
        QCOMPARE(info().timer->interval(), Clock::scaledMs(5 * 60'000));
        QCOMPARE(gui->status(0), QStringLiteral("[3]正在加载数据..."));
        // The view shows the page; once loaded, the status says so.
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), QStringLiteral("数据加载成功..."), 30'000);
        // The alarm needs no schedule: without it no tick comes between the refreshes below.
        info().monitor->setChecked(false);

        gui->events.clear();
        // With row2 the page grows, so its size differs from the baseline and the alarm goes off.
        serveHome(homePage(row1 + row2));
        info().refresh->click();
        gui->settle();
        // Both sounds play after the download and before the change and saved lines; each event
        // carries its kind as a prefix.
        const QStringList expected = {
            QStringLiteral("log ") + QString(38, u'-'),
            QStringLiteral("log [3]正在加载数据...") + clock(),
            QStringLiteral("log [3]特征码:20110320100000"),
            QStringLiteral("log [3]正在下载数据...") + clock(),
            QStringLiteral("sound YuYin_BaoJing.wav"),
            QStringLiteral("sound YuYin_Info.wav"),
            QStringLiteral("log [3]中国地震数据发生变化 时间:") + clock(),
            QStringLiteral("log [3]数据保存成功...") + clock(),
        };
        QCOMPARE(gui->events, expected);

        // The same size again raises nothing.
        gui->events.clear();
        // The page is served again unchanged, so its size matches the baseline.
        info().refresh->click();
        gui->settle();
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));
    }

    void thePageIsWrittenInGbk() {
        info().refresh->click();
        gui->settle();
        QFile page(pagePath());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        // The text is stored as GBK bytes, not UTF-8.
        QVERIFY(bytes.contains(toGbk(QStringLiteral("四川汶川"))));
        QVERIFY(bytes.contains(toGbk(QStringLiteral("<font color=\"#FF0000\">查看地图</font>"))));
        // The relative detail link becomes a window.open call to the test server's host and port.
        QVERIFY(bytes.contains("window.open('http://" + server->hostPort().toLatin1() + "/eq_detail2.jsp?id=1')"));
        QVERIFY(!bytes.contains("charset"));
        // The size shown is the byte count of the GBK file on disk.
        QCOMPARE(QString::number(bytes.size()), mapSize()->text());
        QVERIFY(bytes.startsWith("<style type=\"text/css\">"));
        // The page starts with a style block, and the table follows after CRLF line breaks.
        QVERIFY(bytes.contains("</style>\r\n\r\n<table>\r\n<tr>"));
    }

    void noPageResults_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Each row fails a different way: the tag is only "<HEAD>", so the lowercase "<head>" the
        // channel needs is missing; the bytes are invalid UTF-8; the status is 500; or the body
        // carries 5 MiB of padding against a 4 MiB limit.
        QTest::newRow("no <head>") << QByteArray("<html><HEAD></HEAD></html>") << 200;
        QTest::newRow("invalid UTF-8") << QByteArray("<html><head>\xFF\xFE") << 200;
        QTest::newRow("error status") << homePage(row1) << 500;
        QTest::newRow("over 4 MiB") << homePage(row1) + QByteArray(5 * 1024 * 1024, ' ') << 200;
    }
    void noPageResults() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        info().monitor->setChecked(true); // a first page and its signature
        gui->settle();
        const QString signature = mapSize()->text();
        serveHome(body, status);
        info().refresh->click();
        gui->settle();
        // A failed refresh deletes the previous page rather than leaving it in place.
        QVERIFY(!QFile::exists(pagePath())); // the old page is gone
        // The signature stays that of the last good page, so the next page is compared against it.
        QCOMPARE(mapSize()->text(), signature);
        QCOMPARE(log().last(), QStringLiteral("[3]数据保存失败...") + clock());
        QCOMPARE(gui->status(0), QStringLiteral("国内数据服务器繁忙暂时不能访问..."));
        // Each failure raises one balloon with the busy text.
        QCOMPARE(gui->balloons.size(), 1);
        QCOMPARE(gui->balloons[0].text, QStringLiteral("国内数据服务器繁忙暂时不能访问..."));
        QVERIFY(info().monitor->isChecked()); // monitoring goes on
        QVERIFY(info().refresh->isEnabled());
    }

    void aPageWithoutTheListIs110Bytes() {
        // A page with a head but no list is still saved.
        serveHome("<html><head>nothing listed</head></html>");
        info().refresh->click();
        gui->settle();
        // The file then holds only what the channel writes around an empty list, 110 bytes.
        QCOMPARE(mapSize()->text(), QStringLiteral("110"));
        QCOMPARE(log().last(), QStringLiteral("[3]数据保存成功...") + clock());
    }

    void anUnreachableServiceStopsMonitoring() {
        // A 404 from the probe counts as an unreachable service.
        serveProbe(404);
        info().monitor->setChecked(true);
        gui->settle();
        QVERIFY(!info().monitor->isChecked());
        QVERIFY(!info().timer->isActive());
        // Monitoring is switched off, and the timer is stopped with its interval cleared to 0,
        // while the refresh button stays usable.
        QCOMPARE(info().timer->interval(), 0);
        QCOMPARE(gui->balloons.size(), 1);
        QCOMPARE(log().last(), QStringLiteral("[3]国内数据服务器繁忙暂时不能访问...") + clock());
        QVERIFY(info().refresh->isEnabled());
    }

    void noNetworkShowsTheBox() {
        // With no network, a message box is shown instead of a balloon, and the log stops after
        // two lines.
        setNetConnectedForTests(false);
        info().refresh->click();
        gui->settle();
        QCOMPARE(MessageBoxes::shownTexts(), QStringList{QStringLiteral("[3]网络未连接!")});
        QCOMPARE(log().size(), 2);
    }

    void alarmSwitchOffTakesNoBaseline() {
        // With the sound switch off, a refresh takes no baseline, so the flag stays unchecked.
        info().playSound->setChecked(false);
        info().refresh->click();
        gui->settle();
        QVERIFY(!flag()->isChecked());
        info().playSound->setChecked(true);
        serveHome(homePage(row1 + row2));
        // After the switch is turned on, this refresh only takes the baseline even though the page
        // changed, so no sound plays.
        info().refresh->click(); // only the baseline
        gui->settle();
        QVERIFY(flag()->isChecked());
        QVERIFY(!gui->events.join(u'\n').contains(QStringLiteral("sound")));
    }

    void noSecondRefreshWhileOneRuns() {
        Response slow;
        slow.body = homePage(row1);
        // The reply waits 300 ms, so at the 100 ms mark the first refresh is still running.
        slow.delayMs = 300;
        server->setRoute(QStringLiteral("/index.jsp"), slow);
        QTimer::singleShot(100, this, [this] {
            QVERIFY(!info().refresh->isEnabled()); // the refresh runs
            // Firing the timer and switching monitoring on during the run must not start a second
            // request.
            gui->fire(info().timer);
            info().monitor->setChecked(true);
        });
        info().refresh->click();
        gui->settle();
        // Only one request reached the server.
        QCOMPARE(server->requestCount(QStringLiteral("/index.jsp")), 1);
        // The timer is active afterwards, because monitoring was switched on during the run.
        QVERIFY(info().timer->isActive());
    }

    void theChinaMapPage() {
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"),
                       "\xEF\xBB\xBF<html><body><script><|--ABC--|></script><p><|--Time--|>\xC2\xA0|\xE2\x80\xA8|"
                       "\xE2\x80\xA9</p></body></html>");
        // The fixture is started again after the template is written, and the template memo then
        // shows the template with its markers.
        gui->start();
        gui->tickClock();
        QVERIFY(templateMemo()
                    ->toPlainText()
                    .contains(QStringLiteral("<|--ABC--|>")));

        chinaMapRefresh()->click();
        QFile page(env->path(QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm")));
        QVERIFY(QTest::qWaitFor([&page] { return page.exists(); }, 30'000));
        // The button stays disabled until the view has loaded the page, even though the page file
        // already exists.
        QVERIFY(!chinaMapRefresh()->isEnabled()); // until the view has loaded the page
        QCOMPARE(gui->status(0), QStringLiteral("正在加载数据..."));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        // The China map page keeps the byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // ABC is replaced by the home page's map script, and Time by a bold label and the clock
        // text.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)),
                 QStringLiteral("<html><body><script>function showMap(){addQuake(103.8,31.0,5.1,'四川');}</script>"
                                "<p><B>页面加载时间:</B>") +
                     clock() + QStringLiteral("\u00A0|\u2028|\u2029</p></body></html>"));
        // Unlike the quick reports, the map's request carries no time-stamp query.
        QCOMPARE(server->requests().last().target, QByteArray("/index.jsp"));
        QTRY_VERIFY_WITH_TIMEOUT(chinaMapRefresh()->isEnabled(), 30'000);
        QCOMPARE(gui->status(0), QStringLiteral("..."));
        QVERIFY(log().isEmpty()); // this tab writes nothing to the monitor log

        // The template stays as loaded; a busy server leaves the view alone.
        serveProbe(503);
        chinaMapRefresh()->click();
        gui->settle();
        QCOMPARE(gui->status(0), QStringLiteral("国内数据服务器繁忙暂时不能访问..."));
        QCOMPARE(gui->balloons.size(), 1);
        QVERIFY(chinaMapRefresh()->isEnabled());
        serveProbe(200);
        // A page with no head is a second failure, and it raises a second balloon.
        serveHome("no head at all");
        chinaMapRefresh()->click();
        gui->settle();
        QCOMPARE(gui->balloons.size(), 2);
        QVERIFY(chinaMapRefresh()->isEnabled());
        // A page over 4 MiB is a third failure; the status shows the busy text.
        serveHome(homePage(row1) + QByteArray(5 * 1024 * 1024, ' '));
        chinaMapRefresh()->click();
        gui->settle();
        QCOMPARE(gui->balloons.size(), 3);
        QCOMPARE(gui->status(0), busyText);
        QVERIFY(chinaMapRefresh()->isEnabled());
    }

    // The page the program ships, filled: a quake anywhere on the map is drawn above everything the map
    // draws, the 南海诸岛 inset included; every time on the page reads as the program's clock writes it.
    void theShippedChinaMapPage() {
        // QFINDTESTDATA finds the shipped template relative to the test source.
        QFile shipped(QFINDTESTDATA("../Plugins/ChinaEarthquakeMap/MB.htm"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        env->writeFile(QStringLiteral("Plugins/ChinaEarthquakeMap/MB.htm"), shipped.readAll());
        gui->start();
        gui->tickClock();
        const RemoteView view = showRemotePage(true);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        bringToFront(engine);
        // The page's own script has started and filled in the localTime element, so the times are
        // now on the page.
        QTRY_VERIFY_WITH_TIMEOUT(runScript(engine, QStringLiteral("VelmoraMap.started && !!document.getElementById('localTime').firstChild")).toBool(), 10'000);

        // Each time text with its label, as the page shows them: one form, the clock's.
        const QStringList stamped = runScript(engine, QStringLiteral(
            "Array.from(document.querySelectorAll('body *')).filter(function (e) {"
            "  return e.children.length <= 1 && /\\d:\\d/.test(e.textContent); }).map(function (e) { return e.innerHTML; })"))
                                        .toStringList();
        QCOMPARE(stamped.size(), 2);
        // A bold label ending in a colon, then the time. The match ignores case because the
        // template inserts <B> while the browser may write the tag back as <b>.
        static const QRegularExpression labelled(QStringLiteral("^<b>([^<:]+):</b>(.+)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const QString format = QString::fromUtf16(Clock::clockFormat);
        for (const QString& text : stamped) {
            const QRegularExpressionMatch m = labelled.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            // Parsing with the clock's format and writing the result back must give the same text,
            // which rules out any other form, such as a missing zero.
            const QDateTime time = QDateTime::fromString(m.captured(2), format);
            QVERIFY2(time.isValid() && time.toString(format) == m.captured(2), qPrintable(text));
        }
        // One of the two times is the load time, and it must read exactly as the clock writes the
        // frozen time.
        QVERIFY(stamped.contains(QStringLiteral("<b>页面加载时间:</b>") + clock(), Qt::CaseInsensitive));

        // A marker probed every two degrees, the HTML panels (title, list, footer) set aside: what is drawn
        // at its centre is the marker.
        const QString probe = QStringLiteral(
            "(function () {"
            "  var panels = document.querySelectorAll('.panel');"
            "  for (var i = 0; i < panels.length; i++) panels[i].style.display = 'none';"
            "  var svg = document.getElementById('map'), ctm = svg.getScreenCTM();"
            "  var inset = document.getElementById('scsInsetView');"
            "  var box = ['x', 'y', 'width', 'height'].map(function (a) { return +inset.getAttribute(a); });"
            "  var hidden = [], underInset = 0, probed = 0;"
            "  for (var lon = 71; lon < 140; lon += 2) for (var lat = 16; lat < 55; lat += 2) {"
            "    clearQuakes();"
            "    var quake = addQuake(lon, lat, 4, 'probe');"
            "    var p = lonLatToXY(lon, lat), at = svg.createSVGPoint(); at.x = p.x; at.y = p.y;"
            "    var s = at.matrixTransform(ctm), hit = document.elementFromPoint(s.x, s.y);"
            "    ++probed;"
            "    if (p.x > box[0] && p.x < box[0] + box[2] && p.y > box[1] && p.y < box[1] + box[3]) ++underInset;"
            "    if (!hit || !quake.contains(hit)) hidden.push(lon + ' ' + lat + ': ' + (hit ? hit.tagName + ' ' + hit.id : '-'));"
            "  }"
            "  return JSON.stringify({probed: probed, underInset: underInset, hidden: hidden.slice(0, 8)});"
            "})()");
        const QJsonObject found = QJsonDocument::fromJson(runScript(engine, probe).toString().toUtf8()).object();
        // More than 500 points must be probed, and more than 10 of them must fall under the 南海诸岛
        // inset, so the overlap is really tested.
        QVERIFY(found.value(QStringLiteral("probed")).toInt() > 500);
        QVERIFY(found.value(QStringLiteral("underInset")).toInt() > 10);
        // On failure, the message lists the first hidden points and what was hit at each.
        QVERIFY2(found.value(QStringLiteral("hidden")).toArray().isEmpty(),
                 QJsonDocument(found.value(QStringLiteral("hidden")).toArray()).toJson(QJsonDocument::Compact).constData());
    }

    // Installed, the template is read from the installed data (<prefix>/share/velmora beside <prefix>/bin) and
    // the page written into the user's data folder, where the confined view loads it.
    void theChinaMapPageOfAnInstalledProgram() {
        const UserDataHome home;
        // The template is written at ../share/velmora relative to the environment folder, where an
        // installed program's data is looked for.
        env->writeFile(QStringLiteral("../share/velmora/Plugins/ChinaEarthquakeMap/MB.htm"),
                       "\xEF\xBB\xBF<html><head><title>installed</title></head><body><script><|--ABC--|>showMap();"
                       "</script></body></html>");
        // The program folder is not writable, so the base folder becomes the user's data folder.
        setProgramFolderWritableForTests(false);
        gui->start();
        gui->tickClock();
        const QString user = home.folder();
        QCOMPARE(baseDir(), user);
        // The memo shows the installed template.
        QVERIFY(templateMemo()
                    ->toPlainText()
                    .contains(QStringLiteral("<title>installed</title>")));

        chinaMapRefresh()->click();
        const QString page = user + QStringLiteral("Plugins/ChinaEarthquakeMap/ChinaEarthquakeMap.htm");
        QVERIFY(QTest::qWaitFor([&page] { return QFileInfo(page).isFile(); }, 30'000));
        QTRY_VERIFY_WITH_TIMEOUT(chinaMapRefresh()->isEnabled(), 30'000);
        QCOMPARE(gui->status(0), QStringLiteral("..."));
        QWebEngineView* view = engineView(browser("WebBrowser2"));
        // The view loads the page from the user's folder as a local file, and the page's title
        // comes from the installed template.
        QCOMPARE(view->url(), QUrl::fromLocalFile(page));
        QCOMPARE(view->title(), QStringLiteral("installed"));
        gui->closeWindow();
    }

    void aScriptThatNeverEndsIsGivenUp_data() { addRemoteViewRows(); }
    void aScriptThatNeverEndsIsGivenUp() {
        QFETCH(bool, chinaMap);
        // Page loads are given up after 5 s.
        LazyWebView::setLoadTimeLimitForTests(5000);
        // The endless loop sits either in the map script or in a script inside a list row,
        // depending on which view is tested.
        const RemoteView view = chinaMap ? showRemotePage(true, QStringLiteral("function showMap(){while(true){}}"))
                                         : showRemotePage(false, QStringLiteral("<tr><td><script>while(true){}"
                                                                                "</script></td></tr>"));
        QWebEnginePage* stuck = engineView(view.browser)->page();
        // The renderer's process id is read before the view gives up.
        QTRY_VERIFY_WITH_TIMEOUT(stuck->renderProcessPid() > 0, 10'000);
        const qint64 renderer = stuck->renderProcessPid();
        // The stuck view is given up with the busy text, and the refresh button is usable again.
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), busyText, 30'000);
        QVERIFY(view.refresh->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!processRunning(renderer), 30'000); // no core left spinning

        // A normal page then loads in the same view.
        showRemotePage(chinaMap);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QVERIFY(view.refresh->isEnabled());
    }

    void onlyClicksOpenWindowsAndOnlyAFewAtATime() {
        QStringList opened;
        setLinkOpenerForTests([&opened](const QString& address) { opened << address; });
        // A link over the whole page; each click counts itself in the title after the window was asked for.
        const RemoteView view = showRemotePage(
            false, QStringLiteral("<tr><td><a href=\"http://ceic.test/detail?id=7\" target=\"_blank\" "
                                  "onclick=\"setTimeout(function(){document.title='clicks '+(++clicks);})\" "
                                  "style=\"display:block;position:fixed;left:0;top:0;width:100%;"
                                  "height:100%\">x</a></td></tr><script>var clicks=0;</script>"));
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        bringToFront(engine);

        // A script opening windows from a timer sends none of them anywhere.
        runScript(engine, QStringLiteral("var timed = 0; setInterval(function() {"
                                         "window.open('http://ceic.test/timer'); ++timed; }, 1);"));
        // At least 30 attempts must have run before the check that none of them reached the
        // opener.
        QTRY_VERIFY_WITH_TIMEOUT(runScript(engine, QStringLiteral("timed")).toInt() >= 30, 10'000);
        QVERIFY(opened.isEmpty());

        // The user's clicks do, a few within a short time.
        for (int i = 0; i < 5; ++i)
            clickMiddle(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->title(), QStringLiteral("clicks 5"), 10'000);
        const QString detail = QStringLiteral("http://ceic.test/detail?id=7");
        QCOMPARE(opened, QStringList(3, detail));
        // The program's clock moves on 11 s while the page's timers run in real time.
        now = now.addSecs(11);
        clickMiddle(engine);
        QTRY_COMPARE_WITH_TIMEOUT(engine->title(), QStringLiteral("clicks 6"), 10'000);
        QCOMPARE(opened, QStringList(4, detail));
    }

    // A quake's detail link (a plain same-window link) clicked by the user opens in the user's browser; the
    // view keeps the list.
    void aClickedDetailLinkGoesToTheUsersBrowser() {
        QStringList opened;
        setLinkOpenerForTests([&opened](const QString& address) { opened << address; });
        const RemoteView view =
            showRemotePage(false, QStringLiteral("<tr><td><a href=\"eq_detail2.jsp?id=9\" "
                                                 "style=\"display:block;position:fixed;left:0;top:0;width:100%;"
                                                 "height:100%\">x</a></td></tr>"));
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        const QUrl page = engine->url();
        bringToFront(engine);
        // Clicks are repeated until the opener is called.
        clickMiddleUntil(engine, [&opened] { return !opened.isEmpty(); });
        // The relative link is resolved against the test server's host and port.
        const QString detail = QStringLiteral("http://%1/eq_detail2.jsp?id=9").arg(server->hostPort());
        QTRY_COMPARE(opened, QStringList{detail});
        QCOMPARE(engine->url(), page);
    }

    // After every refresh the view shows the top of the page, the newest quakes, wherever the last page was
    // scrolled to; and the link to more records lies clear of the view at every size of the window.
    void everyRefreshShowsTheTopOfTheList() {
        QString rows;
        // 200 rows give the page room to scroll.
        for (int i = 0; i < 200; ++i)
            rows += QStringLiteral("<tr><td>四川 %1</td></tr>").arg(i);
        const RemoteView view = showRemotePage(false, rows);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        gui->settle();
        QWebEngineView* engine = engineView(view.browser);
        // The page is scrolled down first; the wait confirms it really moved.
        runScript(engine, QStringLiteral("window.scrollTo(0, 3000);"));
        QTRY_VERIFY_WITH_TIMEOUT(runScript(engine, QStringLiteral("window.scrollY")).toInt() > 0, 10'000);

        // The spy on loadFinished marks the end of the refreshed load.
        QSignalSpy loaded(view.browser, &LazyWebView::loadFinished);
        view.refresh->click();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30'000);
        // After the refresh the page is back at the top.
        QTRY_COMPARE_WITH_TIMEOUT(runScript(engine, QStringLiteral("window.scrollY")).toInt(), 0, 10'000);

        // Label16 is the link to more records, on the quick-report tab.
        auto* moreRecords = gui->find<QLabel>(QStringLiteral("Label16"));
        gui->find<QTabWidget>(QStringLiteral("PageControl3"))->setCurrentWidget(gui->find(QStringLiteral("TabSheet26")));
        QTRY_VERIFY(moreRecords->isVisible());
        // Two small heights and one large size are tried; at each, the link must stay visible and
        // must not overlap the view.
        for (const QSize size : {QSize(843, 732), QSize(843, 718), QSize(1200, 900)}) {
            gui->window().resize(size);
            QTRY_COMPARE(gui->window().size(), size);
            gui->window().layout()->activate();
            QTest::qWait(50); // the nested layouts follow
            const QRect link(moreRecords->mapTo(&gui->window(), QPoint(0, 0)), moreRecords->size());
            const QRect list(view.browser->mapTo(&gui->window(), QPoint(0, 0)), view.browser->size());
            QVERIFY2(!link.intersects(list), qPrintable(QStringLiteral("%1x%2: link %3,%4 %5x%6, list %7,%8 %9x%10")
                                                             .arg(size.width()).arg(size.height())
                                                             .arg(link.x()).arg(link.y()).arg(link.width()).arg(link.height())
                                                             .arg(list.x()).arg(list.y()).arg(list.width()).arg(list.height())));
            QVERIFY(moreRecords->isVisible());
        }
    }

    // Only the user's click opens the browser: a page that sends itself elsewhere from a timer or by a refresh
    // tag opens nothing, and the view keeps its page.
    void aPageThatNavigatesItselfOpensNothing_data() {
        QTest::addColumn<QString>("rows");
        // The page tries to leave after 100 ms and sets its title to 'sent' at 200 ms; seeing that
        // title proves the page was still there.
        QTest::newRow("timer") << QStringLiteral(
            "<tr><td>x</td></tr><script>setTimeout(function(){location.href='http://ceic.test/away';}, 100);"
            "setTimeout(function(){document.title='sent';}, 200);</script>");
        // A zero-second refresh tag tries to leave at once, and the title timer works the same way
        // as in the row above.
        QTest::newRow("refresh tag") << QStringLiteral(
            "<tr><td><meta http-equiv=\"refresh\" content=\"0;url=http://ceic.test/away\"></td></tr>"
            "<script>setTimeout(function(){document.title='sent';}, 200);</script>");
    }
    void aPageThatNavigatesItselfOpensNothing() {
        QFETCH(QString, rows);
        QStringList opened;
        setLinkOpenerForTests([&opened](const QString& address) { opened << address; });
        const RemoteView view = showRemotePage(false, rows);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        const QUrl page = engine->url();
        QTRY_COMPARE_WITH_TIMEOUT(engine->title(), QStringLiteral("sent"), 10'000);
        QTest::qWait(500); // a refresh comes at once; give it room all the same
        QCOMPARE(opened, QStringList());
        QCOMPARE(engine->url(), page);
    }

    // WebRTC is gone from pages built from remote text: no peer connection, and no packet reaches a STUN server.
    void remotePagesHaveNoWebRtc() {
        // A local UDP socket stands in for the STUN server, so any ICE packet would arrive on it.
        QUdpSocket stun;
        QVERIFY(stun.bind(QHostAddress::LocalHost));
        // The page writes typeof RTCPeerConnection into its title and then tries to start an offer
        // that would gather ICE candidates.
        const RemoteView view = showRemotePage(
            false, QStringLiteral("<tr><td>x</td></tr><script>"
                                  "document.title = typeof RTCPeerConnection;"
                                  "try { var pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:%1'}]});"
                                  " pc.createDataChannel('x'); pc.createOffer().then(function(o) {"
                                  " return pc.setLocalDescription(o); }); } catch (e) {}</script>")
                       .arg(stun.localPort()));
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        // "undefined" means the constructor does not exist in the page.
        QCOMPARE(engine->title(), QStringLiteral("undefined"));
        QTest::qWait(2000); // ICE gathering sends its first binding request at once
        QVERIFY(!stun.hasPendingDatagrams());
    }

    void remotePagesStayInTheirFolder_data() { addRemoteViewRows(); }
    void remotePagesStayInTheirFolder() {
        QFETCH(bool, chinaMap);
        const RemoteView view = showRemotePage(chinaMap);
        QTRY_COMPARE_WITH_TIMEOUT(gui->status(0), view.loaded, 30'000);
        QWebEngineView* engine = engineView(view.browser);
        const QUrl page = engine->url();
        // The server's request count is taken before the script, so any request it makes would
        // show as a difference.
        const qsizetype requestsBefore = server->requests().size();

        // Every way out to the server fails in the page, and the server sees nothing.
        const QString script = QStringLiteral(
            "var ended = []; var target = '%1';"
            "fetch(target + '/fetch').then(function() { ended.push('fetch'); }, function() { ended.push('fetch'); });"
            "var xhr = new XMLHttpRequest(); xhr.onloadend = function() { ended.push('xhr'); };"
            "xhr.open('GET', target + '/xhr'); xhr.send();"
            "var img = new Image(); img.onload = img.onerror = function() { ended.push('img'); };"
            "img.src = target + '/img.png';"
            "var socket = new WebSocket('ws://%2/socket'); socket.onclose = function() { ended.push('socket'); };");
        runScript(engine, script.arg(server->url(QString()), server->hostPort()));
        QTRY_COMPARE_WITH_TIMEOUT(runScript(engine, QStringLiteral("ended.length")).toInt(), 4, 10'000);
        QCOMPARE(server->requests().size(), requestsBefore);

        // Navigation away is refused, to a local file as to the server; the page stays.
        QSignalSpy refused(view.browser, &LazyWebView::loadFinished);
        runScript(engine, QStringLiteral("location.href = 'file:///etc/passwd';"));
        QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), 10'000);
        runScript(engine, QStringLiteral("location.href = '%1';").arg(server->url(QStringLiteral("/away"))));
        QTRY_VERIFY_WITH_TIMEOUT(refused.size() >= 2, 10'000);
        QCOMPARE(engine->url(), page);
        // ended still holds four entries, so the document was not reloaded.
        QCOMPARE(runScript(engine, QStringLiteral("ended.length")).toInt(), 4); // the same document
        QCOMPARE(server->requests().size(), requestsBefore);
    }

    void remotePagesCannotReadLocalFiles() {
        info().refresh->click();
        gui->settle();
        QWebEngineView* view = engineView(browser("WebBrowser_Info"));
        // The quick-report view cannot read file URLs and decodes pages as GBK by default.
        QVERIFY(!view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        QCOMPARE(view->settings()->defaultTextEncoding(), QStringLiteral("GBK"));
        QVERIFY(!engineView(browser("WebBrowser2"))
                     ->settings()
                     ->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
        // The TabSheet8 view shows installed pages and keeps file access.
        gui->showPage(QStringLiteral("TabSheet8"));
        QVERIFY(engineView(browser("WebBrowser3"))
                    ->settings()
                    ->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls)); // installed pages only
    }
};

// QTEST_MAIN creates a full application, which the window's widgets and the web views need.
QTEST_MAIN(TestQuickReports)
#include "test_quick_reports.moc"
