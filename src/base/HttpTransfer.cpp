#include "base/HttpTransfer.h"

#include "base/PluginLibraries.h"

#include <atomic>

namespace velmora {

namespace {

TransferLimits& defaultLimits() {
    static TransferLimits limits;
    return limits;
}

// Found once; a plug-in that is missing is looked for again at the next transfer.
HttpClientEntry httpClient() {
    static std::atomic<HttpClientEntry> entry = nullptr;
    if (!entry.load())
        entry.store(reinterpret_cast<HttpClientEntry>(pluginEntry(httpClientPlugin, httpClientEntry)));
    return entry.load();
}

} // namespace

TransferResult performTransfer(const TransferRequest& request) {
    TransferResult result;
    if (const HttpClientEntry transfer = httpClient())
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
