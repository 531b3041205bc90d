// The two page rewrites, on small fixtures: the quick-report list and the China map template.
#include "base/Gbk.h"
#include "base/PageReduction.h"

#include <QtTest>

using namespace velmora;

namespace {
// The rows use this hidden input as the start marker of the quick-report list and the list element
// below as its end marker; neither marker appears in the reduced output.
const QString hidden = QStringLiteral("<input type=\"hidden\" name=\"eqDetailId\" id=\"eqDetailId\" />");
const QString list = QStringLiteral("<ul class=\"detailListNote\">");
// Every reduced page starts with this line and its two line breaks, even when nothing of the list
// was found.
const QString styleLine =
    QStringLiteral("<style type=\"text/css\">body,td,th  {font:12px, Arial, Helvetica, sans-serif;margin: 0;padding: "
                   "0;}</style>\r\n\r\n");
// The heading row that the reduction puts after "<table>\r\n", as the removals row expects.
const QString header = QStringLiteral(
    "<tr><TD height=\"25\" bgcolor=\"#99FF00\" width=\"150\">震中</TD><TD bgcolor=\"#99FF00\" "
    "width=\"50\">发震时刻</TD>"
    "<TD bgcolor=\"#99FF00\" width=\"50\">震级(M)</TD><TD bgcolor=\"#99FF00\" width=\"60\">纬度(°)</TD>"
    "<TD bgcolor=\"#99FF00\" width=\"60\">经度(°)</TD><TD bgcolor=\"#99FF00\" width=\"60\">深度(千米)</TD>"
    "<TD bgcolor=\"#99FF00\" >参考位置</TD></tr>");
} // namespace

class TestPageReduction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In order, the start marker is kept and the end marker is not; when either marker is missing
    // or the markers are reversed, the result is empty, except a missing start marker.
    void markerCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order") << "xx[A]body[B]tail"
                                  << "[A]body";
        QTest::newRow("end marker missing") << "xx[A]body"
                                            << "";
        QTest::newRow("reversed") << "[B]xx[A]body"
                                  << "";
        // With only the start marker missing, the text from the beginning through one character
        // past the end marker's position is kept, "abc[" here.
        QTest::newRow("start marker missing") << "abc[B]tail"
                                              << "abc[";
        QTest::newRow("both missing") << "abc"
                                      << "";
        QTest::newRow("first occurrences") << "[A]1[B]2[A]3[B]"
                                           << "[A]1";
        QTest::newRow("adjacent") << "[A][B]"
                                  << "[A]";
    }
    void markerCut() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(velmora::markerCut(text, QStringLiteral("[A]"), QStringLiteral("[B]")), expected);
    }

    void reduceQuickReportPageToItsList_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected");
        const QString before = QStringLiteral("<html><body>junk<head><title>t</title>");
        QTest::newRow("empty fragment without list marker") << before + hidden + QStringLiteral("rows") << QString();
        QTest::newRow("markers reversed") << before + list + hidden << QString();
        QTest::newRow("only the list marker") << QStringLiteral("<head>ab") + list << QStringLiteral("<head>ab<");
        // "</form>", "<!--", "</div>" and a double tab are removed, while "-->" and a single tab
        // stay; the heading row goes in after "<table>".
        QTest::newRow("removals and the header row")
            << before + hidden + QStringLiteral("<table></form><!--x--></div>\t\tA\tB</table>") + list
            << QStringLiteral("<table>\r\n") + header + QStringLiteral("x-->A\tB</table>");
        // The width attribute is removed, leaving a double space; window.location= becomes
        // window.open( with the host and a closing parenthesis; the cell text is replaced with red
        // link text.
        QTest::newRow("map cell")
            << before + hidden +
                   QStringLiteral("<td width=\"40px\" onclick=\"window.location='eq_detail2.jsp?id=7'\">地图</td>") +
                   list
            << QStringLiteral("<td  onclick=\"window.open('http://ceic.test/eq_detail2.jsp?id=7')\">"
                              "<font color=\"#FF0000\">查看地图</font></td>");
        QTest::newRow("every 地图, not only map cells")
            << before + hidden + QStringLiteral("<p>地图与地图</p>") + list
            << QStringLiteral(
                   "<p><font color=\"#FF0000\">查看地图</font>与<font color=\"#FF0000\">查看地图</font></p>");
        QTest::newRow("relative and absolute detail links")
            << before + hidden +
                   QStringLiteral("<a href=\"eq_detail2.jsp?id=1\"><a href=\"http://ceic.test/eq_detail2.jsp?id=2\">") +
                   list
            << QStringLiteral("<a href=\"http://ceic.test/eq_detail2.jsp?id=1\">"
                              "<a href=\"http://ceic.test/eq_detail2.jsp?id=2\">");
        // Matching is case-sensitive, so upper-case tags and calls pass through unchanged.
        QTest::newRow("case-sensitive") << before + hidden + QStringLiteral("<TABLE></FORM>WINDOW.LOCATION=") + list
                                        << QStringLiteral("<TABLE></FORM>WINDOW.LOCATION=");
        // Each replacement is made once and the inserted text is not searched again, so two
        // window.location= turn into exactly two window.open(.
        QTest::newRow("no rescan of inserted text")
            << before + hidden + QStringLiteral("window.location=window.location=") + list
            << QStringLiteral("window.open(window.open(");
    }
    void reduceQuickReportPageToItsList() {
        QFETCH(QString, page);
        QFETCH(QString, expected);
        const QString reduced = reduceQuickReportPage(page, QStringLiteral("ceic.test"));
        QCOMPARE(reduced, styleLine + expected);
    }

    void anEmptyPageIsExactly110Bytes() {
        const QString reduced =
            reduceQuickReportPage(QStringLiteral("<head>no list here"), QStringLiteral("ceic.test"));
        // The style line, 106 characters, and two line breaks of two bytes each.
        QCOMPARE(reduced.indexOf(QStringLiteral("\r\n")), 106);
        QCOMPARE(reduced.mid(106), QStringLiteral("\r\n\r\n"));
        QCOMPARE(toGbk(reduced).size(), 110);
    }

    void fillChinaMapTemplateWithTheScript_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("pageTemplate");
        QTest::addColumn<QString>("expected");
        // The script runs from "function showMap" up to "function initialize()", with the same
        // removals of "</div>", "<!--" and a double tab.
        const QString page = QStringLiteral("<html><head><script>var a;function showMap(){draw(</div>1);}<!--\t\t"
                                            "function initialize(){showMap();}</script>");
        const QString script = QStringLiteral("function showMap(){draw(1);}");
        const QString time = QStringLiteral("<B>页面加载时间:</B>2011/3/20 10:00:00");
        // <|--ABC--|> receives the script, and <|--Time--|> receives a bold label followed by the
        // time passed in.
        QTest::newRow("both placeholders")
            << page << "<s><|--ABC--|></s><p><|--Time--|></p>"
            << QStringLiteral("<s>") + script + QStringLiteral("</s><p>") + time + QStringLiteral("</p>");
        // Every occurrence of each placeholder is filled.
        QTest::newRow("placeholders twice") << page << "<|--ABC--|>|<|--ABC--|>|<|--Time--|><|--Time--|>"
                                            << script + u'|' + script + u'|' + time + time;
        QTest::newRow("no placeholders") << page << "<html>plain</html>"
                                         << "<html>plain</html>";
        // With no script markers, the script is empty and the placeholder simply disappears.
        QTest::newRow("script markers missing") << QStringLiteral("<head>no script") << "[<|--ABC--|>]"
                                                << "[]";
        // With only the start marker missing, the script follows markerCut's rule: the start of
        // the page up to one character into the end marker.
        QTest::newRow("only the start marker missing")
            << QStringLiteral("<head>xfunction initialize()") << "[<|--ABC--|>]"
            << "[<head>xf]";
    }
    void fillChinaMapTemplateWithTheScript() {
        QFETCH(QString, page);
        QFETCH(QString, pageTemplate);
        QFETCH(QString, expected);
        QCOMPARE(fillChinaMapTemplate(page, pageTemplate, QStringLiteral("2011/3/20 10:00:00")), expected);
    }

    void theInstalledTemplateHasWhatTheRefreshNeeds() {
        // The installed template must start with a UTF-8 byte order mark, decode strictly after
        // it, hold each placeholder exactly once, and contain the function the script's end marker
        // looks for.
        QFile file(QFINDTESTDATA("../Plugins/ChinaEarthquakeMap/MB.htm"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = strictUtf8(bytes.mid(3));
        QVERIFY(!text.isEmpty());
        QCOMPARE(text.count(QStringLiteral("<|--ABC--|>")), 1);
        QCOMPARE(text.count(QStringLiteral("<|--Time--|>")), 1);
        QVERIFY(text.contains(QStringLiteral("function initialize()")));
        // It reaches no network service: the only address is the SVG namespace.
        QCOMPARE(text.count(QStringLiteral("http")), text.count(QStringLiteral("http://www.w3.org/")));
    }

    void gbkAndStrictUtf8() {
        QCOMPARE(toGbk(QStringLiteral("中国a")), QByteArray("\xD6\xD0\xB9\xFA"
                                                            "a"));
        // A character GBK cannot encode becomes "?".
        QCOMPARE(toGbk(QStringLiteral("x😀y")), QByteArray("x?y")); // GBK lacks it: "?"
        QCOMPARE(toGbk(QStringLiteral("€")), QByteArray("\x80"));  // GBK's euro sign
        QCOMPARE(fromGbk(QByteArray("\xB5\xD8\xD5\xF0")), QStringLiteral("地震"));
        QCOMPARE(strictUtf8(QByteArray("\xE5\x9C\xB0<head>")), QStringLiteral("地<head>"));
        // strictUtf8 gives back an empty string for invalid bytes, overlong forms and truncated
        // characters, instead of replacing them.
        QVERIFY(strictUtf8(QByteArray("<head>\xFF\xFE")).isEmpty());
        QVERIFY(strictUtf8(QByteArray("<head>\xC0\xAF")).isEmpty()); // overlong
        QVERIFY(strictUtf8(QByteArray("<head>\xE5\x9C")).isEmpty()); // cut in the middle of a character
    }
};

// These checks only handle strings and files, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestPageReduction)
#include "test_page_reduction.moc"
