#include "base/HttpTransfer.h"

#include "base/PluginLibraries.h"

namespace velmora {

namespace {

TransferLimits& defaultLimits() {
    static TransferLimits limits;
    return limits;
}

} // namespace

TransferResult performTransfer(const TransferRequest& request) {
    TransferResult result;
    if (const auto transfer = reinterpret_cast<HttpClientEntry>(pluginEntry(httpClientPlugin, httpClientEntry)))
        transfer(request, &result);
    else
        result.error = QStringLiteral("the HTTP client (lib%1.so) is missing").arg(QLatin1StringView(httpClientPlugin));
    return result;
}

TransferLimits defaultTransferLimits() {
    return defaultLimits();
}

void setDefaultTransferLimitsForTests(const TransferLimits& limits) {
    defaultLimits() = limits;
}

} // namespace velmora
