/*
 * Tests LocalHttpServer, the test server that other tests use, through a raw QTcpSocket so that
 * the exact bytes on the wire are checked. fetch sends one GET and collects everything until the
 * server closes; parseReply splits the head from the body, and decodeChunked undoes chunked
 * encoding. Rows of responses set a Response on /data and compare the status, the Connection:
 * close header and the decoded body, with complete saying whether the reply should end intact. The
 * other tests cover request recording and counting, delays, a stalled connection beside quick
 * ones, and refusal after the listener closes.
 */
#include "LocalHttpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <memory>

using velmora::standin::LocalHttpServer;
using velmora::standin::Response;

// Lets Response be used as a QTest data column.
Q_DECLARE_METATYPE(velmora::standin::Response)

namespace {

// What a raw client saw, so the wire format itself is checked rather than a library's view of it.
struct RawReply {
    QByteArray raw;
    // True when the socket reached the unconnected state within fetch's wait.
    bool closed = false;
    // Stays 0 when no blank line ending the head was received.
    int status = 0;
    QByteArray head;
    QByteArray body; // undecoded

    // Case-insensitive match on the name, and the first matching line wins; trimmed removes the \r
    // left by splitting on \n. A missing header and an empty value both give an empty array.
    QByteArray header(const QByteArray& name) const {
        for (const QByteArray& line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

void parseReply(RawReply& reply) {
    // Without the blank line no head was seen, so status stays 0 and the raw bytes stay unsplit.
    const qsizetype end = reply.raw.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    reply.head = reply.raw.left(end);
    reply.body = reply.raw.mid(end + 4);
    // The second space-separated word of the head: "HTTP/1.1 404 Not Found" gives 404, and a head
    // with no space gives 0.
    reply.status = reply.head.split(' ').value(1).toInt();
}

QByteArray requestFor(const QByteArray& target, const QByteArray& extraHeaders = {}) {
    // A blank line ends the request; each line in extraHeaders must end with \r\n itself.
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// Sends one request and collects everything until the server closes.
RawReply fetch(quint16 port, const QByteArray& target, const QByteArray& extraHeaders = {}) {
    QTcpSocket socket;
    RawReply reply;
    // Appends as data arrives while qWaitFor spins the event loop.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { reply.raw += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Written before the connection is up; the socket holds the bytes until it connects.
    socket.write(requestFor(target, extraHeaders));
    // Waits up to 20 s; closed stays false if the server never hangs up.
    reply.closed = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 20000);
    // Collects whatever was still buffered when the close was seen.
    reply.raw += socket.readAll();
    parseReply(reply);
    return reply;
}

// Returns true only if the terminating zero chunk was seen.
bool decodeChunked(const QByteArray& in, QByteArray* out) {
    qsizetype pos = 0;
    while (true) {
        const qsizetype lineEnd = in.indexOf("\r\n", pos);
        if (lineEnd < 0)
            return false;
        bool ok = false;
        // Chunk sizes are hexadecimal: "2bc" is 700.
        const qsizetype size = in.mid(pos, lineEnd - pos).toLongLong(&ok, 16);
        if (!ok)
            return false;
        pos = lineEnd + 2;
        if (size == 0)
            return in.mid(pos, 2) == "\r\n";
        // Fewer bytes than announced, or no room for the \r\n after them, means the reply was cut.
        if (in.size() < pos + size + 2)
            return false;
        out->append(in.mid(pos, size));
        pos += size + 2;
    }
}

// Repeating a to z, so the bytes at any offset are predictable: index 27 is 'b'.
QByteArray pattern(qsizetype size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

} // namespace

class LocalHttpServerSelf : public QObject {
    Q_OBJECT

private slots:
    void responses_data();
    void responses();
    void recordsRequests();
    void countsWithoutKeepingRequests();
    void delayIsHonoured();
    void servesOthersWhileOneStalls();
    void closeListenerRefuses();
};

void LocalHttpServerSelf::responses_data() {
    QTest::addColumn<Response>("response");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body"); // decoded
    QTest::addColumn<bool>("complete");

    Response plain;
    plain.body = "hello world";
    // The query string does not stop the target matching the /data route.
    QTest::newRow("plain") << plain << QByteArray("/data?x=1") << 200 << plain.body << true;

    // An unregistered path gets 404 with the body "Not found\n".
    QTest::newRow("unknown path") << plain << QByteArray("/elsewhere") << 404 << QByteArray("Not found\n") << true;

    Response chunked;
    chunked.body = pattern(5000);
    chunked.chunked = true;
    // 5000 bytes in 700-byte chunks make seven full chunks and one of 100.
    chunked.chunkSize = 700;
    QTest::newRow("chunked") << chunked << QByteArray("/data") << 200 << chunked.body << true;

    Response cut;
    cut.body = pattern(1000);
    // Only 300 of the 1000 bytes arrive; if a Content-Length is sent, it does not match the body
    // received.
    cut.cutAfter = 300;
    QTest::newRow("cut content-length") << cut << QByteArray("/data") << 200 << cut.body.left(300) << false;

    Response cutChunked = chunked;
    cutChunked.cutAfter = 1500;
    // The zero chunk never arrives, so decodeChunked returns false.
    QTest::newRow("cut chunked") << cutChunked << QByteArray("/data") << 200 << chunked.body.left(1500) << false;

    Response dripStall;
    dripStall.status = 503;
    dripStall.body = "abcdef";
    dripStall.dripIntervalMs = 5;
    dripStall.stallAfter = 3;
    dripStall.stallMs = 50;
    // Bytes trickle out, pause after 3, and carry no length, so only the close marks the end; the
    // length check is skipped.
    dripStall.omitContentLength = true;
    QTest::newRow("drip, stall, no length") << dripStall << QByteArray("/data") << 503 << dripStall.body << true;

    Response made; // a route that changes often: its body made only when asked for
    // The body comes from the function, with the body field left empty.
    made.makeBody = [] { return pattern(3000); };
    QTest::newRow("body made when asked") << made << QByteArray("/data") << 200 << pattern(3000) << true;

    Response large;
    large.body = pattern(16 * 1024 * 1024); // far above the server's write high-water mark
    QTest::newRow("large") << large << QByteArray("/data") << 200 << large.body << true;
}

void LocalHttpServerSelf::responses() {
    QFETCH(Response, response);
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, complete);

    LocalHttpServer server;
    // The route is always /data; the row's target decides whether it is hit.
    server.setRoute(QStringLiteral("/data"), response);
    const RawReply reply = fetch(server.port(), target);

    // Every reply ends with the server closing and announcing Connection: close.
    QVERIFY(reply.closed);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header("Connection"), QByteArray("close"));
    if (reply.header("Transfer-Encoding") == "chunked") {
        QByteArray decoded;
        QCOMPARE(decodeChunked(reply.body, &decoded), complete);
        QCOMPARE(decoded, body);
    } else {
        QCOMPARE(reply.body, body);
        const QByteArray length = reply.header("Content-Length");
        if (!length.isEmpty())
            QCOMPARE(length.toLongLong() == reply.body.size(), complete);
    }
}

void LocalHttpServerSelf::recordsRequests() {
    LocalHttpServer server;
    Response moved;
    moved.status = 302;
    // An absolute URL on the same server, which the Location header must echo.
    moved.redirectTo = server.url(QStringLiteral("/next")).toUtf8();
    server.setRoute(QStringLiteral("/hello"), moved);

    const RawReply reply = fetch(server.port(), "/hello?a=1&b=2", "X-Probe: yes\r\n");
    QCOMPARE(reply.status, 302);
    QCOMPARE(reply.header("Location"), moved.redirectTo);

    const auto requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().target, QByteArray("/hello?a=1&b=2"));
    QCOMPARE(requests.first().path, QByteArray("/hello"));
    // Header lookup on a recorded request ignores letter case: x-probe finds X-Probe.
    QCOMPARE(requests.first().header("x-probe"), QByteArray("yes"));
    QCOMPARE(requests.first().header("missing"), QByteArray());
    // Counts go by path without the query; the redirect target was never fetched, so /next stays
    // at 0.
    QCOMPARE(server.requestCount(QStringLiteral("/hello")), 1);
    QCOMPARE(server.requestCount(QStringLiteral("/next")), 0);
    QCOMPARE(server.url(QStringLiteral("/x?y=1")), QStringLiteral("http://%1/x?y=1").arg(server.hostPort()));
}

void LocalHttpServerSelf::countsWithoutKeepingRequests() {
    LocalHttpServer server;
    server.setKeepRequests(false);
    // No route: each request gets a 404 but is still counted.
    fetch(server.port(), "/hello?a=1", "");
    fetch(server.port(), "/hello", "");
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(server.requestCount(QStringLiteral("/hello")), 2);
}

void LocalHttpServerSelf::delayIsHonoured() {
    LocalHttpServer server;
    Response slow;
    slow.body = "late";
    slow.delayMs = 300;
    server.setRoute(QStringLiteral("/slow"), slow);

    QElapsedTimer timer;
    timer.start();
    const RawReply reply = fetch(server.port(), "/slow");
    QCOMPARE(reply.body, QByteArray("late"));
    // The reply took at least delayMs; the elapsed time is printed on failure.
    QVERIFY2(timer.elapsed() >= slow.delayMs, QByteArray::number(timer.elapsed()).constData());
}

void LocalHttpServerSelf::servesOthersWhileOneStalls() {
    auto server = std::make_unique<LocalHttpServer>();
    Response stalled;
    stalled.body = "0123456789";
    stalled.stallAfter = 4;
    // After 4 bytes the server waits 60 s, far longer than the test runs.
    stalled.stallMs = 60000;
    server->setRoute(QStringLiteral("/stalled"), stalled);
    Response quick;
    quick.body = "quick";
    server->setRoute(QStringLiteral("/quick"), quick);

    QTcpSocket held;
    QByteArray heldRaw;
    connect(&held, &QTcpSocket::readyRead, &held, [&] { heldRaw += held.readAll(); });
    held.connectToHost(QHostAddress::LocalHost, server->port());
    held.write(requestFor("/stalled"));
    // The head and the first four body bytes arrive, then nothing more.
    QTRY_VERIFY(heldRaw.endsWith("\r\n\r\n0123"));

    for (int i = 0; i < 2; ++i) {
        // Two quick requests complete while the first connection is still held.
        const RawReply reply = fetch(server->port(), "/quick");
        QCOMPARE(reply.body, QByteArray("quick"));
    }
    QVERIFY(heldRaw.endsWith("0123"));
    // The held connection has received nothing new and is still open.
    QCOMPARE(held.state(), QAbstractSocket::ConnectedState);

    // Tearing down does not wait for the stall to end: the held connection closes without the rest.
    server.reset();
    QTRY_COMPARE(held.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(heldRaw.endsWith("\r\n\r\n0123"));
}

void LocalHttpServerSelf::closeListenerRefuses() {
    LocalHttpServer server;
    // With no routes, any path returns 404, which shows the listener works before it is closed.
    QCOMPARE(fetch(server.port(), "/any").status, 404);

    server.closeListener();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // After closeListener the same port refuses new connections.
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// Uses a core application without a GUI; sockets and timers need only the event loop.
QTEST_GUILESS_MAIN(LocalHttpServerSelf)
#include "test_http_server.moc"
