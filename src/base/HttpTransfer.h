#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <functional>

namespace velmora {

// Transfers go through libcurl rather than Qt's HTTP client because a map or page is used only when its whole
// body came, and Qt's client did not let us tell that. curl ends a body shorter than its Content-Length, or a
// chunked body without its last chunk, with an error instead of a finished reply; its header callback sees
// each header line as sent, so two different Content-Length values and an unasked-for 206 (which Qt merges,
// or hands over as a success) are refused here; and a body announced over the cap is refused before it is
// read. curl's sockets and timer are driven by the Qt event loop: nothing waits for a transfer, its result
// comes back by signal. The client lives in the plug-in library velmora_http, loaded with the first
// transfer, so that a start in the tray does not load libcurl.

// Limits of one transfer. The defaults guard the program against servers that stall, drip or send far
// more than a map; tests shrink them.
struct TransferLimits {
    int noProgressMs = 30'000; // no byte arrived for this long
    int totalMs = 120'000;     // the whole transfer took this long
    qint64 maxBodyBytes = 64LL * 1024 * 1024;
};

struct TransferRequest {
    QString url;
    QByteArray userAgent;
    QString trustedCertificates; // a PEM file of the certificates to trust; empty: the system's
    bool readBody = true; // false: only the status line and headers matter; the body is never read
    TransferLimits limits;
    QList<QPair<QByteArray, QByteArray>> headers; // extra request headers (conditional requests)
};

struct TransferResult {
    bool complete = false; // the whole exchange ended normally (for readBody == false: the status came)
    long status = 0;       // status of the final answer, after redirects; 0 when none came
    QByteArray body;
    QString error; // why the transfer failed, for logs and tests
    QList<QPair<QByteArray, QByteArray>> headers; // of the final answer, as sent

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
};

// One HTTP GET with a client of its own. It hands back its result by `finished`, once, from the event loop
// (never inside start()), and then deletes itself; deleted earlier (with its parent), it abandons the
// transfer and says nothing. Redirects are followed (http and https only). A body shorter than announced, a
// chunked body without its last chunk, a stall, an overlong transfer, an oversized body, two different
// Content-Length values and a 206 answer (no range is ever asked for) all count as incomplete.
class Transfer : public QObject {
    Q_OBJECT
public:
    static Transfer* start(const TransferRequest& request, QObject* parent = nullptr);

Q_SIGNALS:
    void finished(const velmora::TransferResult& result);

private:
    explicit Transfer(QObject* parent) : QObject(parent) {}
    void finish(const TransferResult& result);
};

// Starts a transfer whose result goes to `done`, run in the context object's thread; a transfer whose context
// is gone by then is abandoned.
void startTransfer(const TransferRequest& request, QObject* context,
                   std::function<void(const TransferResult&)> done);

// The plug-in's entry point: starts the transfer with a client owned by `owner` (abandoned when the owner
// goes) and calls `done` once, from the event loop, with its result.
using TransferDone = std::function<void(const TransferResult&)>;
using HttpClientEntry = void (*)(const TransferRequest& request, QObject* owner, TransferDone done);
inline constexpr char httpClientPlugin[] = "velmora_http";
inline constexpr char httpClientEntry[] = "velmora_start_transfer";

// The certificates every transfer trusts besides none: empty, the system's. Tests trust their own server's.
QString trustedCertificates();
void setTrustedCertificatesForTests(const QString& pemFile);

// The limits every transfer starts from; tests lower them.
TransferLimits defaultTransferLimits();
void setDefaultTransferLimitsForTests(const TransferLimits& limits);

} // namespace velmora
