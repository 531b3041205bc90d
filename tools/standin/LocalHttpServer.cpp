#include "LocalHttpServer.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace velmora::standin {

namespace {

// Bodies can be ~100 MB: feed the socket in pieces and only while its buffer is low.
constexpr qint64 kPieceSize = 64 * 1024;
constexpr qint64 kHighWater = 256 * 1024;
// A client that never ends its headers must not grow memory without bound.
constexpr qsizetype kMaxHeadBytes = 1024 * 1024;

QByteArray standardReason(int status) {
    switch (status) {
    case 100:
        return QByteArrayLiteral("Continue");
    case 200:
        return QByteArrayLiteral("OK");
    case 201:
        return QByteArrayLiteral("Created");
    case 202:
        return QByteArrayLiteral("Accepted");
    case 204:
        return QByteArrayLiteral("No Content");
    case 206:
        return QByteArrayLiteral("Partial Content");
    case 301:
        return QByteArrayLiteral("Moved Permanently");
    case 302:
        return QByteArrayLiteral("Found");
    case 303:
        return QByteArrayLiteral("See Other");
    case 304:
        return QByteArrayLiteral("Not Modified");
    case 307:
        return QByteArrayLiteral("Temporary Redirect");
    case 308:
        return QByteArrayLiteral("Permanent Redirect");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 401:
        return QByteArrayLiteral("Unauthorized");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 405:
        return QByteArrayLiteral("Method Not Allowed");
    case 408:
        return QByteArrayLiteral("Request Timeout");
    case 410:
        return QByteArrayLiteral("Gone");
    case 413:
        return QByteArrayLiteral("Payload Too Large");
    case 416:
        return QByteArrayLiteral("Range Not Satisfiable");
    case 429:
        return QByteArrayLiteral("Too Many Requests");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 501:
        return QByteArrayLiteral("Not Implemented");
    case 502:
        return QByteArrayLiteral("Bad Gateway");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    case 504:
        return QByteArrayLiteral("Gateway Timeout");
    default:
        return QByteArrayLiteral("Status");
    }
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray headerOf(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
    for (const auto& h : headers) {
        if (sameName(h.first, name))
            return h.second;
    }
    return {};
}

// A request head that asks for a WebSocket ("Upgrade: websocket").
bool asksForWebSocket(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && sameName(line.left(colon).trimmed(), "Upgrade") &&
            sameName(line.mid(colon + 1).trimmed(), "websocket"))
            return true;
    }
    return false;
}

// HTTP dates end in "GMT", which Qt's RFC 2822 reading does not take: read as "+0000".
QDateTime httpDate(QByteArray text) {
    text = text.trimmed();
    if (text.endsWith(" GMT"))
        text = text.chopped(3) + "+0000";
    return QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
}

// The answer to a conditional request whose validators still match: the same headers, no body.
bool stillValid(const Response& response, const RecordedRequest& request) {
    const QByteArray etag = headerOf(response.headers, "ETag");
    const QByteArray ifNoneMatch = request.header("If-None-Match");
    if (!ifNoneMatch.isEmpty()) {
        for (const QByteArray& tag : ifNoneMatch.split(','))
            if (tag.trimmed() == "*" || (!etag.isEmpty() && tag.trimmed() == etag))
                return true;
        return false; // If-Modified-Since is ignored when If-None-Match is sent
    }
    const QDateTime modified = httpDate(headerOf(response.headers, "Last-Modified"));
    const QDateTime since = httpDate(request.header("If-Modified-Since"));
    return modified.isValid() && since.isValid() && modified <= since;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const {
    return headerOf(headers, name);
}

struct LocalHttpServer::Impl {
    class Connection;

    // Shared with the thread that made the server.
    mutable QMutex mutex;
    QHash<QString, Response> routes;
    QList<RecordedRequest> requests;
    QHash<QByteArray, int> requestCounts; // by path without query
    bool keepRequests = true;
    quint16 port = 0;
    QHostAddress address;
    std::optional<TlsIdentity> tls;
    QObject* upgradeReceiver = nullptr;
    std::function<void(QTcpSocket*)> upgradeHandler;

    QThread thread;
    QObject* context = nullptr; // lives in the server thread; target of cross-thread calls

    // Server thread only.
    QTcpServer* server = nullptr;
    QSet<Connection*> connections;

    void startListening();
    void acceptPending();
    void shutdown();
    Response record(RecordedRequest request);
};

class LocalHttpServer::Impl::Connection : public QObject {
public:
    Connection(Impl* impl, QTcpSocket* socket);
    ~Connection() override;

private:
    enum class State { ReadingHead, ReadingBody, Delaying, Sending, Pausing, Done };

    void onReadyRead();
    void parseHead(const QByteArray& head, qsizetype extraBytes);
    void respond();
    void start();
    void pump();
    void pauseFor(int ms);
    void finish();
    void drop();
    void send(const char* data, qint64 size);
    void send(const QByteArray& data) { send(data.constData(), data.size()); }
    void handOver();

    Impl* m_impl;
    QTcpSocket* m_socket;
    State m_state = State::ReadingHead;
    QByteArray m_head;
    QByteArray m_method;
    qint64 m_requestBodyLeft = 0;
    Response m_response; // shares the route's body, no copy
    bool m_bodyAllowed = true;
    qint64 m_pos = 0;       // body bytes queued so far
    qint64 m_limit = 0;     // body bytes to send before finishing
    qint64 m_chunkLeft = 0; // data bytes still owed to the current chunk
    bool m_stallPending = false;
    bool m_pumping = false;
};

LocalHttpServer::Impl::Connection::Connection(Impl* impl, QTcpSocket* socket)
    : QObject(impl->context), m_impl(impl), m_socket(socket) {
    // Accepted sockets start as children of the server; tie them to this connection instead.
    socket->setParent(this);
    impl->connections.insert(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { drop(); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { drop(); });
    if (socket->bytesAvailable() > 0)
        onReadyRead();
}

LocalHttpServer::Impl::Connection::~Connection() {
    m_impl->connections.remove(this);
    if (!m_socket)
        return; // handed over
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

void LocalHttpServer::Impl::Connection::onReadyRead() {
    if (m_state == State::ReadingHead) {
        QMutexLocker lock(&m_impl->mutex);
        const bool mayUpgrade = m_impl->upgradeReceiver != nullptr;
        lock.unlock();
        if (mayUpgrade) {
            // The head stays unread until it is known not to be a WebSocket's, which reads it itself.
            const QByteArray peeked = m_socket->peek(m_socket->bytesAvailable());
            const qsizetype end = peeked.indexOf("\r\n\r\n");
            if (end < 0) {
                if (peeked.size() > kMaxHeadBytes)
                    drop();
                return;
            }
            if (asksForWebSocket(peeked.left(end))) {
                parseHead(peeked.left(end), 0); // counted like any request
                handOver();
                return;
            }
        }
    }
    // Keep draining even after the request: unread input would turn our close into a reset.
    const QByteArray data = m_socket->readAll();
    if (m_state == State::ReadingHead) {
        m_head += data;
        const qsizetype end = m_head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_head.size() > kMaxHeadBytes)
                drop();
            return;
        }
        const QByteArray head = m_head.left(end);
        const qsizetype extra = m_head.size() - (end + 4);
        m_head = QByteArray();
        parseHead(head, extra);
        m_state = State::ReadingBody;
        if (m_requestBodyLeft <= 0)
            respond();
    } else if (m_state == State::ReadingBody) {
        m_requestBodyLeft -= data.size();
        if (m_requestBodyLeft <= 0)
            respond();
    }
}

void LocalHttpServer::Impl::Connection::parseHead(const QByteArray& head, qsizetype extraBytes) {
    RecordedRequest request;
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);

    // Absolute-form targets (proxy style) still route on their path.
    QByteArray path = request.target;
    if (path.startsWith("http://") || path.startsWith("https://")) {
        const qsizetype slash = path.indexOf('/', path.indexOf("//") + 2);
        path = slash < 0 ? QByteArrayLiteral("/") : path.mid(slash);
    }
    const qsizetype queryStart = path.indexOf('?');
    if (queryStart >= 0)
        path.truncate(queryStart);
    const qsizetype fragmentStart = path.indexOf('#');
    if (fragmentStart >= 0)
        path.truncate(fragmentStart);
    request.path = path;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    // The body is not interpreted, but it is consumed before answering, like a real server does.
    bool ok = false;
    const qint64 contentLength = request.header(QByteArrayLiteral("Content-Length")).toLongLong(&ok);
    m_requestBodyLeft = ok ? contentLength - extraBytes : 0;

    m_method = request.method;
    const QByteArray target = request.target;
    m_response = m_impl->record(std::move(request));
    if (m_response.makeBody) // outside the lock: the routes stay free while it is made
        m_response.body = std::exchange(m_response.makeBody, {})();
    if (m_response.makeBodyFor)
        m_response.body = std::exchange(m_response.makeBodyFor, {})(target);
}

void LocalHttpServer::Impl::Connection::respond() {
    if (m_response.delayMs > 0) {
        m_state = State::Delaying;
        // Precise timers: coarse ones may fire early, which would break lower-bound checks.
        QTimer::singleShot(m_response.delayMs, Qt::PreciseTimer, this, [this] {
            if (m_state == State::Delaying)
                start();
        });
    } else {
        start();
    }
}

void LocalHttpServer::Impl::Connection::start() {
    const Response& r = m_response;
    if (r.dropConnection) {
        m_socket->abort();
        drop();
        return;
    }
    const bool informational = r.status >= 100 && r.status < 200;
    m_bodyAllowed = m_method != "HEAD" && r.status != 204 && r.status != 304 && !informational;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' +
                      (r.reason.isEmpty() ? standardReason(r.status) : r.reason) + "\r\n";
    if (r.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else if (!r.omitContentLength && r.status != 204 && !informational) {
        const qint64 length = r.declaredLength >= 0 ? r.declaredLength : r.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    if (!r.redirectTo.isEmpty())
        head += "Location: " + r.redirectTo + "\r\n";
    for (const auto& h : r.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    send(head);

    m_limit = 0;
    if (m_bodyAllowed)
        m_limit = r.cutAfter >= 0 ? std::min<qint64>(r.cutAfter, r.body.size()) : r.body.size();
    m_stallPending = m_bodyAllowed && r.stallAfter >= 0 && r.stallAfter <= m_limit;
    m_state = State::Sending;
    pump();
}

void LocalHttpServer::Impl::Connection::pump() {
    if (m_state != State::Sending || m_pumping)
        return;
    m_pumping = true;
    const Response& r = m_response;
    while (m_state == State::Sending) {
        if (m_chunkLeft == 0) {
            if (m_stallPending && m_pos == r.stallAfter) {
                m_stallPending = false;
                pauseFor(r.stallMs);
                break;
            }
            if (m_pos >= m_limit) {
                finish();
                break;
            }
        }
        if (m_socket->bytesToWrite() >= kHighWater)
            break; // resumed by bytesWritten

        qint64 n = m_chunkLeft;
        if (m_chunkLeft == 0) {
            n = m_limit - m_pos;
            // Chunks end at the stall point so the client can decode everything sent before it.
            if (m_stallPending)
                n = std::min(n, r.stallAfter - m_pos);
            if (r.dripIntervalMs > 0)
                n = 1;
            if (r.chunked) {
                n = std::min<qint64>(n, std::max(1, r.chunkSize));
                send(QByteArray::number(n, 16) + "\r\n");
                m_chunkLeft = n;
            }
        }
        n = std::min(n, kPieceSize);
        send(r.body.constData() + m_pos, n);
        m_pos += n;
        if (r.chunked) {
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                send(QByteArrayLiteral("\r\n"));
        }
        if (r.dripIntervalMs > 0 && m_pos < m_limit) {
            pauseFor(r.dripIntervalMs);
            break;
        }
    }
    m_pumping = false;
}

void LocalHttpServer::Impl::Connection::pauseFor(int ms) {
    m_state = State::Pausing;
    QTimer::singleShot(std::max(0, ms), Qt::PreciseTimer, this, [this] {
        if (m_state != State::Pausing)
            return;
        m_state = State::Sending;
        pump();
    });
}

void LocalHttpServer::Impl::Connection::finish() {
    m_state = State::Done;
    if (m_response.chunked && m_bodyAllowed && m_response.cutAfter < 0)
        send(QByteArrayLiteral("0\r\n\r\n"));
    // Flushes everything queued, then closes: a cut lands exactly after the bytes meant to be sent.
    m_socket->disconnectFromHost();
}

void LocalHttpServer::Impl::Connection::handOver() {
    m_state = State::Done;
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    QTcpSocket* socket = m_socket;
    socket->setParent(nullptr); // outlives this connection
    m_socket = nullptr;
    Impl* impl = m_impl;
    deleteLater();
    // Moved outside the socket's own signal, from its thread, as moveToThread requires.
    QTimer::singleShot(0, impl->context, [impl, socket] {
        QMutexLocker lock(&impl->mutex);
        QObject* receiver = impl->upgradeReceiver;
        const std::function<void(QTcpSocket*)> handler = impl->upgradeHandler;
        lock.unlock();
        if (!receiver) {
            delete socket;
            return;
        }
        socket->moveToThread(receiver->thread());
        QMetaObject::invokeMethod(
            receiver, [handler, socket] { handler(socket); }, Qt::QueuedConnection);
    });
}

void LocalHttpServer::Impl::Connection::drop() {
    m_state = State::Done;
    deleteLater();
}

void LocalHttpServer::Impl::Connection::send(const char* data, qint64 size) {
    if (!m_socket)
        return;
    // The peer may have gone away; writing to a closed socket only produces warnings.
    if (size > 0 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(data, size);
}

void LocalHttpServer::Impl::startListening() {
    if (tls) {
        // Connections come out of the server once their handshake is done.
        auto* secure = new QSslServer(context);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(tls->certificatePem, QSsl::Pem));
        configuration.setPrivateKey(QSslKey(tls->privateKeyPem, QSsl::Rsa, QSsl::Pem));
        secure->setSslConfiguration(configuration);
        server = secure;
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, context, [this] { acceptPending(); });
    } else {
        server = new QTcpServer(context);
        QObject::connect(server, &QTcpServer::newConnection, context, [this] { acceptPending(); });
    }
    if (!server->listen(address, 0))
        return;
    QMutexLocker lock(&mutex);
    port = server->serverPort();
}

void LocalHttpServer::Impl::acceptPending() {
    while (QTcpSocket* socket = server->nextPendingConnection())
        new Connection(this, socket);
}

void LocalHttpServer::Impl::shutdown() {
    delete server; // closes the listening socket
    server = nullptr;
    const QSet<Connection*> open = connections;
    for (Connection* connection : open)
        delete connection; // aborts the socket; pending timers die with it
}

Response LocalHttpServer::Impl::record(RecordedRequest request) {
    QMutexLocker lock(&mutex);
    const QString path = QString::fromUtf8(request.path);
    ++requestCounts[request.path];
    const qsizetype queryStart = request.target.indexOf('?');
    const QList<QByteArray> query =
        queryStart < 0 ? QList<QByteArray>() : request.target.mid(queryStart + 1).split('&');
    auto it = routes.constEnd();
    for (auto r = routes.constBegin(); r != routes.constEnd() && !query.isEmpty(); ++r) {
        if (!r.key().startsWith(path + u'?'))
            continue;
        const QList<QByteArray> wanted = r.key().toUtf8().mid(path.toUtf8().size() + 1).split('&');
        if (std::all_of(wanted.begin(), wanted.end(), [&query](const QByteArray& p) { return query.contains(p); })) {
            it = r;
            ++requestCounts[r.key().toUtf8()];
            break;
        }
    }
    if (it == routes.constEnd())
        it = routes.constFind(path);
    const bool notModified = it != routes.constEnd() && it->conditional && stillValid(*it, request);
    if (keepRequests)
        requests.append(std::move(request));
    if (notModified) {
        Response answer;
        answer.status = 304;
        answer.headers = it->headers;
        return answer;
    }
    if (it != routes.constEnd())
        return *it;
    Response notFound;
    notFound.status = 404;
    notFound.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain")});
    notFound.body = QByteArrayLiteral("Not found\n");
    return notFound;
}

LocalHttpServer::LocalHttpServer(const TlsIdentity& tls, const QHostAddress& address)
    : LocalHttpServer(address, tls) {}

LocalHttpServer::LocalHttpServer(const QHostAddress& address) : LocalHttpServer(address, std::nullopt) {}

LocalHttpServer::LocalHttpServer(const QHostAddress& address, std::optional<TlsIdentity> tls)
    : d(std::make_unique<Impl>()) {
    d->address = address;
    d->tls = std::move(tls);
    d->thread.setObjectName(QStringLiteral("LocalHttpServer"));
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    // Deferred deletes still run after the loop stops, so the context and its children die in their thread.
    QObject::connect(&d->thread, &QThread::finished, d->context, &QObject::deleteLater);
    d->thread.start();
    QMetaObject::invokeMethod(
        d->context, [this] { d->startListening(); }, Qt::BlockingQueuedConnection);
    if (port() == 0)
        qFatal("LocalHttpServer: cannot listen on %s", qPrintable(address.toString()));
}

LocalHttpServer::~LocalHttpServer() {
    QMetaObject::invokeMethod(
        d->context, [this] { d->shutdown(); }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

quint16 LocalHttpServer::port() const {
    QMutexLocker lock(&d->mutex);
    return d->port;
}

QString LocalHttpServer::hostPort() const {
    const QString host = d->address.toString();
    return (d->address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + host + u']' : host) +
           QStringLiteral(":%1").arg(port());
}

QString LocalHttpServer::url(const QString& pathAndQuery) const {
    QString tail = pathAndQuery;
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return (d->tls ? QStringLiteral("https://") : QStringLiteral("http://")) + hostPort() + tail;
}

void LocalHttpServer::setRoute(const QString& path, const Response& response) {
    QMutexLocker lock(&d->mutex);
    d->routes.insert(path, response);
}

void LocalHttpServer::clearRoutes() {
    QMutexLocker lock(&d->mutex);
    d->routes.clear();
}

QList<RecordedRequest> LocalHttpServer::requests() const {
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

int LocalHttpServer::requestCount(const QString& path) const {
    QMutexLocker lock(&d->mutex);
    return d->requestCounts.value(path.toUtf8());
}

void LocalHttpServer::setKeepRequests(bool keep) {
    QMutexLocker lock(&d->mutex);
    d->keepRequests = keep;
}

void LocalHttpServer::setUpgradeHandler(QObject* receiver, std::function<void(QTcpSocket*)> handler) {
    QMutexLocker lock(&d->mutex);
    d->upgradeReceiver = receiver;
    d->upgradeHandler = std::move(handler);
}

void LocalHttpServer::closeListener() {
    QMetaObject::invokeMethod(
        d->context,
        [this] {
            if (d->server)
                d->server->close();
        },
        Qt::BlockingQueuedConnection);
}

} // namespace velmora::standin
