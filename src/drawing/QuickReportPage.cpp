#include "drawing/QuickReportPage.h"

#include "base/Gbk.h"
#include "base/LinkAddresses.h"

#include <algorithm>

namespace velmora {

namespace {

// The view's width is the window's; the place takes what the fixed columns leave, and no cell wraps.
const QString pageHead = QStringLiteral(
    "<html><head><style type=\"text/css\">\r\n"
    "body,td,th{font:12px \"Noto Sans CJK SC\",\"WenQuanYi Micro Hei\",\"WenQuanYi Zen Hei\",sans-serif;"
    "margin:0;padding:0;}\r\n"
    "table{width:100%;border-collapse:collapse;table-layout:fixed;}\r\n"
    "td{padding:2px 4px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;border-bottom:1px solid #e4e4e4;}\r\n"
    "th{padding:4px;text-align:left;font-weight:normal;background:#99FF00;white-space:nowrap;}\r\n"
    "a{color:#FF0000;}\r\n"
    "</style></head><body>\r\n"
    "<table>\r\n"
    "<colgroup><col><col style=\"width:132px\"><col style=\"width:56px\"><col style=\"width:58px\">"
    "<col style=\"width:62px\"><col style=\"width:70px\"><col style=\"width:64px\"></colgroup>\r\n"
    "<tr><th>震中</th><th>发震时刻</th><th>震级(M)</th><th>纬度(°)</th><th>经度(°)</th><th>深度(千米)</th>"
    "<th>参考位置</th></tr>\r\n");

const QString pageTail = QStringLiteral("</table>\r\n</body></html>\r\n");

const QuakeEvent* reportBy(const QuickReportQuake& quake, Source source) {
    const auto found = std::find_if(quake.sameQuake.begin(), quake.sameQuake.end(),
                                    [source](const QuakeEvent& e) { return e.source == source; });
    return found == quake.sameQuake.end() ? nullptr : &*found;
}

// Every link takes the same room (a URL's surrounding spaces are no part of it), so that a row's size does
// not depend on which agency's page it opens: another agency's report of a quake already listed changes the
// link but not the page's size, which is its signature, and raises no second alarm.
constexpr qsizetype linkRoom = 120;

QString row(const QuickReportQuake& quake) {
    const QuakeEvent& e = quake.report;
    QString link = quickReportLink(quake).toHtmlEscaped();
    if (link.size() < linkRoom)
        link += QString(linkRoom - link.size(), u' ');
    const QString magnitude = e.hasMagnitude() ? QString::number(e.magnitude, 'f', 1) : QStringLiteral("-");
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td>"
                          "<td><a href=\"%7\" target=\"_blank\">查看地图</a></td></tr>\r\n")
        .arg(e.place.toHtmlEscaped(),
             e.time.toOffsetFromUtc(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), magnitude,
             QString::number(e.latitude, 'f', 2), QString::number(e.longitude, 'f', 2),
             QString::number(e.depthKm, 'f', 0), link);
}

} // namespace

QString quickReportLink(const QuickReportQuake& quake) {
    if (const QuakeEvent* usgs = reportBy(quake, Source::Usgs))
        return QStringLiteral("https://earthquake.usgs.gov/earthquakes/eventpage/") + usgs->id;
    if (const QuakeEvent* emsc = reportBy(quake, Source::Emsc))
        return QStringLiteral("https://www.seismicportal.eu/eventdetails.html?unid=") + emsc->id;
    return cencReportPage();
}

QByteArray buildQuickReportPage(const QList<QuickReportQuake>& quakes, const QDateTime& now) {
    const QDateTime since = now.addDays(-7);
    QList<const QuickReportQuake*> shown;
    for (const QuickReportQuake& q : quakes)
        if (q.report.time > since && q.report.time <= now && q.report.status != QuakeStatus::Deleted)
            shown << &q;
    std::sort(shown.begin(), shown.end(), [](const QuickReportQuake* a, const QuickReportQuake* b) {
        return std::tie(b->report.time, b->report.id) < std::tie(a->report.time, a->report.id);
    });
    QString page = pageHead;
    for (const QuickReportQuake* q : shown)
        page += row(*q);
    if (shown.isEmpty())
        page += QStringLiteral("<tr><td colspan=\"7\">最近7天没有地震速报</td></tr>\r\n");
    return toGbk(page + pageTail);
}

} // namespace velmora
