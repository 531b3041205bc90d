#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <optional>

namespace velmora {

// A feed's JSON body as a document; an error ("empty answer", "not JSON (… at byte N)") for anything else.
std::optional<QJsonDocument> parseFeedJson(const QByteArray& body, QString& error);

} // namespace velmora
