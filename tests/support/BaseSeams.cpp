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
    // Every tab on its own address, as the tests of those steps expect; a test of today's sources says feed.
    for (const auto tab : {SourcedTab::Iris, SourcedTab::Usgs, SourcedTab::Emsc, SourcedTab::Ceic, SourcedTab::SpaceWeather})
        HostSettings::setSource(tab, ContentSource::Map);
    Clock::resetForTests(); // the time and its scale
    setPluginFolderForTests(QStringLiteral(VELMORA_PLUGIN_DIR));
}

} // namespace velmora::test
