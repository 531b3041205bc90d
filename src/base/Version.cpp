#include "base/Version.h"

namespace velmora {

QString versionText() {
    return QStringLiteral("Ver " VELMORA_VERSION "." VELMORA_RELEASE_DATE);
}

} // namespace velmora
