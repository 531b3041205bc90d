// QtNetwork and QtWebSockets in a library of their own, loaded with the first connection check, the
// single-instance door or the EMSC socket, whichever comes first.
#include "base/NetworkLibrary.h"
#include "feeds/FeedSocket.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QThread>
#include <QWebSocket>

namespace velmora {

namespace {

class WebFeedSocket final : public FeedSocket {
public:
    explicit WebFeedSocket(Events events) : events(std::move(events)) {
        QObject::connect(&socket, &QWebSocket::connected, &socket, [this] { this->events.connected(); });
        QObject::connect(&socket, &QWebSocket::disconnected, &socket, [this] { this->events.disconnected(); });
        QObject::connect(&socket, &QWebSocket::pong, &socket,
                         [this](quint64, const QByteArray&) { this->events.pong(); });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString& text) { this->events.message(text); });
    }
    ~WebFeedSocket() override {
        socket.disconnect(); // closing it below must not call back into an owner that is going
    }

    void open(const QString& url, const QByteArray& userAgent) override {
        QNetworkRequest request{QUrl(url)};
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(userAgent));
        socket.open(request);
    }
    void ping() override { socket.ping(); }

private:
    Events events;
    QWebSocket socket{QString(), QWebSocketProtocol::VersionLatest};
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT bool velmora_interfaces_up() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& netInterface : interfaces) {
        const auto flags = netInterface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

extern "C" Q_DECL_EXPORT bool velmora_open_door(const QString& path, QObject* parent,
                                                const std::function<void()>& onCall) {
    // Only the lock's holder gets here: a socket left by a crashed copy is stale.
    QLocalServer::removeServer(path);
    auto* door = new QLocalServer(parent);
    door->setSocketOptions(QLocalServer::UserAccessOption);
    if (!door->listen(path)) {
        delete door;
        return false;
    }
    QObject::connect(door, &QLocalServer::newConnection, door, [door, onCall] {
        while (QLocalSocket* caller = door->nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
            onCall();
        }
    });
    return true;
}

extern "C" Q_DECL_EXPORT bool velmora_knock(const QString& path, int patienceMs) {
    // A copy that has just started opens its door once its window is up: knock again until then.
    const QDeadlineTimer deadline(patienceMs);
    for (;;) {
        QLocalSocket knock;
        knock.connectToServer(path);
        if (knock.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

extern "C" Q_DECL_EXPORT velmora::FeedSocket* velmora_make_feed_socket(velmora::FeedSocket::Events events) {
    return new velmora::WebFeedSocket(std::move(events));
}
