#include "base/Network.h"

#include "base/Files.h"

#include "base/Errors.h"
#include "base/HttpTransfer.h"
#include "base/NetworkLibrary.h"
#include "base/PluginLibraries.h"

#include <QSaveFile>

namespace velmora {

namespace {
std::optional<bool>& connectedOverride() {
    static std::optional<bool> value;
    return value;
}

constexpr int probeGiveUpMs = 30'000;
} // namespace

bool netConnected() {
    if (connectedOverride())
        return *connectedOverride();
    // Without the plug-in (a broken installation) the refresh's own probe finds out.
    const auto interfacesUp = reinterpret_cast<InterfacesUp>(pluginEntry(networkPlugin, interfacesUpEntry));
    return !interfacesUp || interfacesUp();
}

void setNetConnectedForTests(std::optional<bool> connected) {
    connectedOverride() = connected;
}

void probeAddress(const QString& url, QObject* context, std::function<void(bool)> done) {
    TransferRequest request;
    request.url = url.toLower().contains(QStringLiteral("http://")) ? url : QStringLiteral("http://") + url;
    request.userAgent = QByteArrayLiteral("InetURL:/1.0");
    request.readBody = false;
    request.limits = defaultTransferLimits();
    request.limits.totalMs = std::min(request.limits.totalMs, probeGiveUpMs);
    request.limits.noProgressMs = std::min(request.limits.noProgressMs, probeGiveUpMs);
    startTransfer(request, context, [done = std::move(done)](const TransferResult& result) {
        done(result.complete && (result.status == 200 || result.status == 302));
    });
}

void fetchBodyWithStatus(const QString& url, QObject* context,
                         std::function<void(std::optional<QByteArray>, long)> done, qint64 maxBytes) {
    TransferRequest request;
    request.url = url;
    request.limits = defaultTransferLimits();
    if (maxBytes > 0)
        request.limits.maxBodyBytes = std::min(request.limits.maxBodyBytes, maxBytes);
    startTransfer(request, context, [done = std::move(done)](const TransferResult& result) {
        if (!result.complete || result.status < 200 || result.status > 299)
            done(std::nullopt, result.status);
        else
            done(result.body, result.status);
    });
}

void fetchBody(const QString& url, QObject* context, std::function<void(std::optional<QByteArray>)> done,
               qint64 maxBytes) {
    fetchBodyWithStatus(
        url, context, [done = std::move(done)](std::optional<QByteArray> body, long) { done(std::move(body)); },
        maxBytes);
}

void saveDownload(const QByteArray& body, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        throw VelmoraError(QStringLiteral("无法写入文件 %1: %2").arg(path, fileErrorText(file)));
}

} // namespace velmora
