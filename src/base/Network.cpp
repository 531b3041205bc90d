#include "base/Network.h"

#include "base/Errors.h"
#include "base/HttpTransfer.h"

#include <QNetworkInterface>
#include <QSaveFile>

namespace velmora {

namespace {
std::optional<bool>& connectedOverride() {
    static std::optional<bool> value;
    return value;
}

constexpr int probeGiveUpMs = 30'000;
} // namespace

bool NetConnected() {
    if (connectedOverride())
        return *connectedOverride();
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& netInterface : interfaces) {
        const auto flags = netInterface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

void setNetConnectedForTests(std::optional<bool> connected) {
    connectedOverride() = connected;
}

bool UrlReachable(const QString& url) {
    TransferRequest request;
    request.url = url.toLower().contains(QStringLiteral("http://")) ? url : QStringLiteral("http://") + url;
    request.userAgent = QByteArrayLiteral("InetURL:/1.0");
    request.readBody = false;
    request.limits = defaultTransferLimits();
    request.limits.totalMs = std::min(request.limits.totalMs, probeGiveUpMs);
    request.limits.noProgressMs = std::min(request.limits.noProgressMs, probeGiveUpMs);
    request.whileWaiting = QEventLoop::ExcludeUserInputEvents;
    const TransferResult result = performTransfer(request);
    return result.complete && (result.status == 200 || result.status == 302);
}

namespace {
std::optional<QByteArray> fetch(const QString& url, qint64 maxBytes = 0) {
    TransferRequest request;
    request.url = url;
    request.limits = defaultTransferLimits();
    if (maxBytes > 0)
        request.limits.maxBodyBytes = std::min(request.limits.maxBodyBytes, maxBytes);
    TransferResult result = performTransfer(request);
    if (!result.complete || result.status < 200 || result.status > 299)
        return std::nullopt;
    return std::move(result.body);
}
} // namespace

QByteArray FetchBody(const QString& url, qint64 maxBytes) {
    return fetch(url, maxBytes).value_or(QByteArray());
}

bool DownloadFile(const QString& url, const QString& path) {
    const std::optional<QByteArray> body = fetch(url);
    if (!body)
        return false;

    // Written through a temporary file, so that a failed write leaves the earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*body) != body->size() || !file.commit())
        throw VelmoraError(QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString()));
    return true; // committed: the file is there
}

} // namespace velmora
