#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Text in the GBK code page (936), as the quick-report page is written: no byte-order mark, and every
// character GBK lacks becomes "?", as the code page's default character.
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// UTF-8 as the services send it: a body that is not well-formed UTF-8 gives an empty text.
QString strictUtf8(const QByteArray& bytes);

} // namespace velmora
