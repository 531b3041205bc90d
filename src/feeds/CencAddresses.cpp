#include "feeds/CencAddresses.h"

#include "base/HostSettings.h"

namespace velmora {

namespace {
QString beijingText(const QDateTime& time) {
    // China keeps UTC+8 all year; '+' is the query's space.
    return time.toUTC().addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd+HH:mm:ss"));
}
} // namespace

QString cencCatalogueQuery(const QDateTime& now) {
    return QString::fromLatin1(cencCataloguePath)
           + QStringLiteral("?orderBy=id&isAsc=false&startMg=0&endMg=10&startTime=%1&endTime=%2&locationRange=2")
                 .arg(beijingText(now.addDays(-cencDays)), beijingText(now));
}

QString cencCatalogueUrl(const QDateTime& now) {
    return feedUrl(Feed::Cenc, cencCatalogueQuery(now));
}

ReadResult readCencLegacyWeek(const QByteArray& body, const QDateTime& now) {
    ReadResult result = readCencJson(body);
    const QDateTime since = now.toUTC().addDays(-cencDays);
    result.events.removeIf([&since](const QuakeEvent& e) { return e.time < since; });
    return result;
}

} // namespace velmora
