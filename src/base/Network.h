#pragma once

#include <QString>
#include <optional>

namespace velmora {

// True when any network interface other than loopback is up and running.
bool NetConnected();
// Tests decide the connection state; std::nullopt asks the system again.
void setNetConnectedForTests(std::optional<bool> connected);

// True when a GET of the address ends, after redirects, with status 200 or 302. The body is never read;
// user input waits until the answer came (30 s at most). An address without "http://" anywhere gets it in
// front.
bool UrlReachable(const QString& url);

// Fetches the address into the file: true when the complete body arrived and was written to the file.
// A failed transfer (error status, refused, cut short, stalled, too large) gives false and leaves the file
// as it was. A file that cannot be written throws VelmoraError. The window keeps working meanwhile.
bool DownloadFile(const QString& url, const QString& path);

// The body of a GET, for pages read as text: empty when the transfer failed, the status was no success or
// the body was larger than maxBytes (when given; the download cap otherwise). The window keeps working
// meanwhile.
QByteArray FetchBody(const QString& url, qint64 maxBytes = 0);

} // namespace velmora
