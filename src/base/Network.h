#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace velmora {

// True when any network interface other than loopback is up and running.
bool netConnected();
// Tests decide the connection state; std::nullopt asks the system again.
void setNetConnectedForTests(std::optional<bool> connected);

// Every call below starts a transfer and returns at once; its answer goes to `done`, once, from the event
// loop, while the context object exists (a transfer whose context is gone is abandoned).

// Whether a GET of the address ends, after redirects, with status 200 or 302. The body is never read; 30 s
// at most. An address without "http://" anywhere gets it in front.
void probeAddress(const QString& url, QObject* context, std::function<void(bool reachable)> done);

// The body of a GET when the whole of it came with a success status (2xx) and no larger than maxBytes (when
// given; the download cap otherwise); nothing when the transfer failed (error status, refused, cut short,
// stalled, too large).
void fetchBody(const QString& url, QObject* context, std::function<void(std::optional<QByteArray> body)> done,
               qint64 maxBytes = 0);

// As fetchBody, with the status of the final answer beside the body (0 when no answer came), for callers
// that tell a missing file (404, 410) from a service that is down.
void fetchBodyWithStatus(const QString& url, QObject* context,
                         std::function<void(std::optional<QByteArray> body, long status)> done, qint64 maxBytes = 0);

// Writes a downloaded body to the file through a temporary file, so that a failed write leaves the earlier
// file whole; a file that cannot be written throws VelmoraError.
void saveDownload(const QByteArray& body, const QString& path);

} // namespace velmora
