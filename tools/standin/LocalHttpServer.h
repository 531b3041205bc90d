#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QTcpSocket;

namespace velmora::standin {

// What the server answers on a route; defaults give a plain "200 OK" with an empty body.
struct Response {
    int status = 200;
    QByteArray reason;                            // empty: a standard phrase for the status
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers
    QByteArray body;
    // If set, the body: made by the server's thread when a request asks for it, so that a route that changes
    // often costs its maker's thread nothing until it is fetched. Must not touch state another thread changes.
    std::function<QByteArray()> makeBody;
    // As makeBody, from the request's target (path and query): an answer that depends on what is asked.
    std::function<QByteArray(const QByteArray& target)> makeBodyFor;
    int delayMs = 0;      // wait this long after the request before sending anything
    bool chunked = false; // Transfer-Encoding: chunked, body sent in chunks of chunkSize
    int chunkSize = 1024;
    bool omitContentLength = false; // no Content-Length: body ends when the connection closes
    qint64 declaredLength = -1;     // if >= 0, send this Content-Length instead of body.size()
    qint64 cutAfter = -1;           // close the connection after this many body bytes
                                    // (chunked: the terminating 0-chunk is never sent)
    qint64 stallAfter = -1;         // after this many body bytes pause for stallMs, then continue
    int stallMs = 0;
    int dripIntervalMs = 0;      // if > 0: send the body one byte every dripIntervalMs
    QByteArray redirectTo;       // if set: adds "Location: <redirectTo>" (path or absolute URL)
    bool dropConnection = false; // close the connection at once, answering nothing (a service that is down)
    // Answer "304 Not Modified" (headers, no body) when the request's If-None-Match names this response's
    // ETag header, or its If-Modified-Since is not before this response's Last-Modified header.
    bool conditional = false;
};

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // as sent, with query
    QByteArray path;   // without query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const; // case-insensitive, empty if absent
};

// A certificate and its private key (PEM) for a server that speaks https.
struct TlsIdentity {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

// Scriptable HTTP/1.1 server on the loopback, for the stand-in and the tests. It runs in a thread of its own
// so that code which blocks the calling thread while waiting for an answer still gets served.
class LocalHttpServer {
public:
    // Listens on the address (127.0.0.1 unless told), ephemeral port, in a QThread of its own.
    explicit LocalHttpServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    // The same over TLS with that identity: url() gives https addresses.
    explicit LocalHttpServer(const TlsIdentity& tls, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    ~LocalHttpServer(); // stops the thread cleanly, closes every connection
    quint16 port() const;
    QString hostPort() const;                       // "127.0.0.1:<port>", "[::1]:<port>"
    QString url(const QString& pathAndQuery) const; // "http://" + hostPort() + path
    // Matched on the path without query. A route named "path?name=value&…" is preferred for requests to that
    // path whose query holds every one of those parameters: two services can share a path, told apart by
    // their queries. requestCount() counts such a route under its name too.
    void setRoute(const QString& path, const Response& response);
    void clearRoutes();
    QList<RecordedRequest> requests() const;
    int requestCount(const QString& path) const;
    // Off: requests() stays empty and requestCount() still counts, so a server that runs for days (the
    // stand-in) does not grow with every request it answers.
    void setKeepRequests(bool keep);
    void closeListener(); // stop accepting: later connections are refused (port closed)
    // Requests that ask to upgrade to a WebSocket are handed over unread, with their socket moved to the
    // receiver's thread, where the handler gets it (e.g. for QWebSocketServer::handleConnection): a WebSocket
    // on the same port as the pages, as the services have it. The handler owns the socket.
    void setUpgradeHandler(QObject* receiver, std::function<void(QTcpSocket*)> handler);

private:
    Q_DISABLE_COPY_MOVE(LocalHttpServer)
    LocalHttpServer(const QHostAddress& address, std::optional<TlsIdentity> tls);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmora::standin
