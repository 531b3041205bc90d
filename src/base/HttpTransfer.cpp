#include "base/HttpTransfer.h"

#include "base/PluginLibraries.h"

#include <QPointer>
#include <QTimer>

namespace velmora {

namespace {

TransferLimits& defaultLimits() {
    static TransferLimits limits;
    return limits;
}

QString& trustedCertificatesFile() {
    static QString file;
    return file;
}

} // namespace

QByteArray TransferResult::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

Transfer* Transfer::start(const TransferRequest& request, QObject* parent) {
    auto* transfer = new Transfer(parent);
    QPointer<Transfer> self(transfer);
    TransferDone done = [self](const TransferResult& result) {
        if (self)
            self->finish(result);
    };
    if (const auto client = reinterpret_cast<HttpClientEntry>(pluginEntry(httpClientPlugin, httpClientEntry))) {
        TransferRequest trusted = request;
        if (trusted.trustedCertificates.isEmpty())
            trusted.trustedCertificates = trustedCertificatesFile();
        client(trusted, transfer, std::move(done));
    } else {
        TransferResult missing;
        missing.error =
            QStringLiteral("the HTTP client (lib%1.so) is missing").arg(QLatin1StringView(httpClientPlugin));
        QTimer::singleShot(0, transfer, [done, missing] { done(missing); });
    }
    return transfer;
}

void Transfer::finish(const TransferResult& result) {
    deleteLater(); // first: a receiver may delete the parent, and with it this, while the signal runs
    Q_EMIT finished(result);
}

void startTransfer(const TransferRequest& request, QObject* context, std::function<void(const TransferResult&)> done) {
    Transfer* transfer = Transfer::start(request, context);
    QObject::connect(transfer, &Transfer::finished, context, std::move(done));
}

QString trustedCertificates() {
    return trustedCertificatesFile();
}

void setTrustedCertificatesForTests(const QString& pemFile) {
    trustedCertificatesFile() = pemFile;
}

TransferLimits defaultTransferLimits() {
    return defaultLimits();
}

void setDefaultTransferLimitsForTests(const TransferLimits& limits) {
    defaultLimits() = limits;
}

} // namespace velmora
