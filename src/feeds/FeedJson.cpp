/*
 * Parses a feed body as JSON; a blank body, or a parse error with its byte offset, goes into error
 * instead. Any top-level value, object or array, is returned.
 */
#include "feeds/FeedJson.h"

#include <QJsonParseError>

namespace velmora {

std::optional<QJsonDocument> parseFeedJson(const QByteArray& body, QString& error) {
    if (body.trimmed().isEmpty()) {
        error = QStringLiteral("empty answer");
        return std::nullopt;
    }
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("not JSON (%1 at byte %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    return document;
}

} // namespace velmora
