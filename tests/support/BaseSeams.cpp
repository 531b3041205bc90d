#include "support/BaseSeams.h"

#include "base/Clock.h"
#include "base/DesktopShortcut.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "base/Network.h"
#include "base/Paths.h"
#include "base/PluginLibraries.h"

namespace velmora::test {

void resetBaseSeams() {
    setProgramFolderForTests(QString());
    setProgramFolderWritableForTests(std::nullopt);
    setBaseDir(QString());
    setDesktopFolderForTests(QString());
    setNetConnectedForTests(std::nullopt);
    setDefaultTransferLimitsForTests(TransferLimits{});
    setTrustedCertificatesForTests(QString());
    HostSettings::resetToDefaults();
    Clock::resetForTests(); // the time and its scale
    setPluginFolderForTests(QStringLiteral(VELMORA_PLUGIN_DIR));
}

} // namespace velmora::test
