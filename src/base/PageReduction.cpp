#include "base/PageReduction.h"

namespace velmora {

namespace {

const QString hiddenInputMarker = QStringLiteral("<input type=\"hidden\" name=\"eqDetailId\" id=\"eqDetailId\" />");
const QString listMarker = QStringLiteral("<ul class=\"detailListNote\">");

// Every occurrence of find that the text before it does not already make an absolute link of the prefix,
// replaced by the prefix. A link that is already absolute keeps its one prefix.
QString prefixRelativeLinks(const QString& text, const QString& find, const QString& prefix) {
    const QString alreadyAbsolute = prefix.left(prefix.size() - find.size());
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find, at + find.size())) {
        out += QStringView(text).mid(from, at - from);
        out += QStringView(text).left(at).endsWith(alreadyAbsolute) ? find : prefix;
        from = at + find.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString removeAll(QString text, std::initializer_list<QString> pieces) {
    for (const QString& piece : pieces)
        text.replace(piece, QString()); // left to right, inserted text never rescanned
    return text;
}

const QString headerRow = QStringLiteral("<tr>"
                                         "<TD height=\"25\" bgcolor=\"#99FF00\" width=\"150\">震中</TD>"
                                         "<TD bgcolor=\"#99FF00\" width=\"50\">发震时刻</TD>"
                                         "<TD bgcolor=\"#99FF00\" width=\"50\">震级(M)</TD>"
                                         "<TD bgcolor=\"#99FF00\" width=\"60\">纬度(°)</TD>"
                                         "<TD bgcolor=\"#99FF00\" width=\"60\">经度(°)</TD>"
                                         "<TD bgcolor=\"#99FF00\" width=\"60\">深度(千米)</TD>"
                                         "<TD bgcolor=\"#99FF00\" >参考位置</TD>"
                                         "</tr>");

const QString styleLine = QStringLiteral("<style type=\"text/css\">"
                                         "body,td,th  {"
                                         "font:12px, Arial, Helvetica, sans-serif;"
                                         "margin: 0;"
                                         "padding: 0;"
                                         "}"
                                         "</style>");

const QString twoTabs = QStringLiteral("\t\t");

} // namespace

QString markerCut(const QString& text, const QString& fromMarker, const QString& toMarker) {
    const qsizetype a = text.indexOf(fromMarker) + 1; // 1-based, 0 when absent
    const qsizetype b = text.indexOf(toMarker) + 1;
    const qsizetype count = b - a;
    if (count < 0)
        return {};
    return text.mid(std::max<qsizetype>(a, 1) - 1, count);
}

QString headCut(const QString& page) {
    const qsizetype head = page.indexOf(QStringLiteral("<head>"));
    return head < 0 ? page : page.mid(head);
}

QString reduceQuickReportPage(const QString& page, const QString& ceicHost) {
    QString list = markerCut(headCut(page), hiddenInputMarker, listMarker);
    list = removeAll(list,
                     {hiddenInputMarker, QStringLiteral("</form>"), QStringLiteral("</div>"), QStringLiteral("<!--")});
    const QString detail = QStringLiteral("eq_detail2.jsp?id=");
    list = prefixRelativeLinks(list, detail, QStringLiteral("http://") + ceicHost + u'/' + detail);
    list.replace(QStringLiteral("<td width=\"40px\""), QStringLiteral("<td "));
    list.replace(QStringLiteral("\">地图</td>"), QStringLiteral(")\">地图</td>"));
    list.replace(QStringLiteral("地图"), QStringLiteral("<font color=\"#FF0000\">查看地图</font>"));
    list.replace(QStringLiteral("window.location="), QStringLiteral("window.open("));
    list.replace(twoTabs, QString());
    list.replace(QStringLiteral("<table>"), QStringLiteral("<table>\r\n") + headerRow);
    return styleLine + QStringLiteral("\r\n\r\n") + list;
}

QString fillChinaMapTemplate(const QString& page, const QString& pageTemplate, const QString& clockText) {
    QString script =
        markerCut(headCut(page), QStringLiteral("function showMap()"), QStringLiteral("function initialize()"));
    script = removeAll(script, {hiddenInputMarker, QStringLiteral("</form>"), QStringLiteral("</div>"),
                                QStringLiteral("<!--"), twoTabs});
    return plantChinaMapScript(script, pageTemplate, clockText);
}

QString plantChinaMapScript(const QString& script, const QString& pageTemplate, const QString& clockText) {
    QString filled = pageTemplate;
    filled.replace(QStringLiteral("<|--ABC--|>"), script);
    filled.replace(QStringLiteral("<|--Time--|>"), QStringLiteral("<B>页面加载时间:</B>") + clockText);
    return filled;
}

} // namespace velmora
