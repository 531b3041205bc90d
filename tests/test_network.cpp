// The three network functions against the project's own HTTP server on 127.0.0.1.
#include "LocalHttpServer.h"
#include "alerts/SpeechOutput.h"
#include "app/SingleInstanceLock.h"
#include "base/Errors.h"
#include "base/HostSettings.h"
#include "base/HttpTransfer.h"
#include "base/Network.h"
#include "base/PluginLibraries.h"
#include "feeds/EventCatalogue.h"
#include "feeds/FeedSocket.h"
#include "support/BaseSeams.h"
#include "support/Awaited.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace velmora;
using namespace velmora::test;
using velmora::standin::LocalHttpServer;
using velmora::standin::RecordedRequest;
using velmora::standin::Response;
using velmora::standin::TlsIdentity;
using velmora::test::TestEnvironment;
Q_DECLARE_METATYPE(velmora::standin::Response)

namespace {
// Only status and body are set; every other Response field keeps its default, so the rows that
// need stalls, chunking, extra headers or a declared length start from this and change those
// fields afterwards.
Response answer(int status, const QByteArray& body = {}) {
    Response response;
    response.status = status;
    response.body = body;
    return response;
}
// The body "moved" goes with the redirect; which status, 301 or 302, is what the probe rows vary,
// since a final 301 and a final 302 are judged differently.
Response redirect(int status, const QByteArray& to) {
    Response response = answer(status, "moved");
    response.redirectTo = to;
    return response;
}
// Builds non-text bytes, with a zero byte at index 0, so that any text-mode handling or truncation
// shows in a byte-for-byte comparison; for example, i = 10 gives (1310 + 1) & 0xFF = 31.
QByteArray binaryBody(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return bytes;
}
// A port that nothing listens on.
quint16 refusedPort() {
    // Listens on a free loopback port picked by the system and reads its number; the listener
    // closes when probe is destroyed on return, so the port has no listener afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}
} // namespace

// Each slot gets a fresh environment and HTTP server from init. probed, fetched, downloaded and
// transferred hand back their results directly, while fetchBody and probeAddress answer later
// through a callback.
class TestNetwork : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<LocalHttpServer> server;

    // The download target lies inside the per-test environment, so the slots that check it does
    // not exist rely on init having made a new one.
    QString target() const { return env->path(QStringLiteral("temp.gif")); }

private Q_SLOTS:
    void init() {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<LocalHttpServer>();
    }
    void cleanup() {
        // Torn down in the reverse order of init: the server first, then the environment.
        server.reset();
        env.reset();
    }

    void netConnectedAsksTheInterfacesUnlessATestDecides() {
        // The system's own answer: some interface other than loopback is up and running.
        bool connected = false;
        // connected is OR-ed across interfaces, so once one non-loopback interface is up and
        // running it stays true; this mirrors the rule netConnected is expected to follow.
        for (const QNetworkInterface& netInterface : QNetworkInterface::allInterfaces()) {
            const auto flags = netInterface.flags();
            connected =
                connected || (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
                              !flags.testFlag(QNetworkInterface::IsLoopBack));
        }
        // Clears any override first, so the comparison below is against the system's own answer.
        setNetConnectedForTests(std::nullopt);
        QCOMPARE(netConnected(), connected);
        // A test's answer wins, also against the system's, until it is cleared.
        setNetConnectedForTests(!connected);
        QCOMPARE(netConnected(), !connected);
        setNetConnectedForTests(std::nullopt);
        QCOMPARE(netConnected(), connected);
    }

    void everyPlugInMayBeMissing() {
        // A broken installation: what each plug-in brings says so, or gives way, and nothing else breaks.
        QTemporaryDir empty; // nor are the plug-ins beside the test program
        // An empty folder means no plug-in library can be found there.
        setPluginFolderForTests(empty.path());
        // Restores every seam, including this folder and the connectivity override, when the slot
        // returns, also when a failed QVERIFY returns early.
        const auto restore = qScopeGuard([] { resetBaseSeams(); });
        setNetConnectedForTests(std::nullopt);
        // With the plug-ins missing and no override, netConnected is expected to answer true
        // rather than false.
        QVERIFY(netConnected()); // the refresh's own probe then finds out
        QStringList log;
        // An empty path and a log sink; the single logged line must equal lastError, so the
        // failure is reported once and in the same words.
        EventCatalogue catalogue(QString(), {}, [&log](const QString& line) { log << line; });
        QVERIFY(!catalogue.isOpen());
        QVERIFY(catalogue.lastError().contains(QStringLiteral("libvelmora_catalogue.so")));
        QCOMPARE(log, QStringList{catalogue.lastError()});
        QuakeEvent report;
        report.id = QStringLiteral("us1");
        report.time = QDateTime::currentDateTimeUtc();
        // On a catalogue that never opened, ingest gives back nothing and stores nothing.
        QVERIFY(catalogue.ingest({report}).isEmpty());
        QCOMPARE(catalogue.eventCount(), 0);
        QVERIFY(!makeFeedSocket({}));
        QVERIFY(speechOutput().unavailableReason().contains(QStringLiteral("libvelmora_speech.so")));
        SingleInstanceLock lock(QStringLiteral("VelmoraNoDoor"));
        // Another process may hold this name; openDoor is only checked when this lock was
        // acquired.
        if (lock.acquire() == SingleInstanceLock::Outcome::Acquired)
            QVERIFY(!lock.openDoor(this, [] {}));
        // The outer optional records that the callback ran; the inner one is the body it was
        // handed, which must be empty here.
        std::optional<std::optional<QByteArray>> body;
        fetchBody(server->url(QStringLiteral("/x")), this, [&body](std::optional<QByteArray> b) { body = b; });
        QTRY_VERIFY(body.has_value());
        QVERIFY(!body->has_value());
    }

    // Only the status of the final answer counts: a 200, or a 302 that carries no further address,
    // is reachable; a final 301, 304, 204, 404, 500 or a dropped connection is not.
    void urlReachable_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("200") << answer(200, "<html>") << true;
        QTest::newRow("302 followed to 200") << redirect(302, "/ok") << true;
        QTest::newRow("302 is the final answer") << answer(302) << true;
        QTest::newRow("301 followed to 200") << redirect(301, "/ok") << true;
        QTest::newRow("301 followed to 404") << redirect(301, "/missing") << false;
        QTest::newRow("302 followed to 404") << redirect(302, "/missing") << false;
        // /probe redirects to itself, so the probe must stop following after a bounded number of
        // hops.
        QTest::newRow("redirect loop") << redirect(302, "/probe") << false;
        QTest::newRow("301 is the final answer") << answer(301) << false;
        QTest::newRow("304") << answer(304) << false;
        QTest::newRow("404") << answer(404) << false;
        QTest::newRow("500") << answer(500) << false;
        QTest::newRow("204") << answer(204) << false;
        Response dropped;
        dropped.dropConnection = true;
        QTest::newRow("connection dropped") << dropped << false;
    }
    void urlReachable() {
        QFETCH(Response, response);
        QFETCH(bool, reachable);
        server->setRoute(QStringLiteral("/probe"), response);
        server->setRoute(QStringLiteral("/ok"), answer(200));
        QCOMPARE(probed(server->url(QStringLiteral("/probe"))), reachable);
        // The wait lets any further requests of the redirect loop arrive before they are counted:
        // the first request plus at most ten followed redirects.
        QTest::qWait(200);
        QVERIFY(server->requestCount(QStringLiteral("/probe")) <= 11); // the redirect loop's ten and one
        // Whatever the row, the first request must be a GET with this User-Agent.
        const RecordedRequest first = server->requests().first();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.header("User-Agent"), QByteArray("InetURL:/1.0"));
    }

    void urlReachableSchemeRules() {
        server->setRoute(QStringLiteral("/seismon/"), answer(200));
        QVERIFY(probed(server->hostPort() + QStringLiteral("/seismon/"))); // "http://" put in front
        QVERIFY(probed(QStringLiteral("HTTP://") + server->hostPort() + QStringLiteral("/seismon/")));
        QCOMPARE(server->requestCount(QStringLiteral("/seismon/")), 2);
        // A refused port and a name under the reserved .invalid domain, which never resolves, both
        // give false rather than an exception.
        QVERIFY(!probed(QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort())));
        QVERIFY(!probed(QStringLiteral("http://no-such-host.invalid/")));
    }

    void urlReachableNeverReadsTheBody() {
        // A probe that waited for this body would give up on it and answer false.
        setDefaultTransferLimitsForTests({300, 600, 64LL << 20});
        Response stalled = answer(200, QByteArray(4096, 'x'));
        // Headers and the first 10 bytes go out, then the server stays silent for a minute.
        stalled.stallAfter = 10;
        stalled.stallMs = 60'000;
        server->setRoute(QStringLiteral("/probe"), stalled);
        QVERIFY(probed(server->url(QStringLiteral("/probe"))));
    }

    // A probe is judged on the status of the final answer: a body of a gigabyte, or one that never comes, is
    // never waited for.
    void aProbeNeverWaitsForTheBody_data() {
        QTest::addColumn<Response>("response");
        // Announces a gigabyte, sends 4096 bytes, then stalls a minute.
        Response gigabyte = answer(200, QByteArray(4096, 'x'));
        gigabyte.declaredLength = 1LL << 30;
        gigabyte.stallAfter = 4096;
        gigabyte.stallMs = 60'000;
        QTest::newRow("1 GB announced") << gigabyte;
        Response nothingAfterHeaders = answer(200, QByteArray(100, 'x'));
        // Nothing of the body follows the headers.
        nothingAfterHeaders.stallAfter = 0;
        nothingAfterHeaders.stallMs = 60'000;
        QTest::newRow("headers, then silence") << nothingAfterHeaders;
        // Redirects to /big, which the slot below routes to a gigabyte announcement with no body
        // at all.
        Response redirected = redirect(301, "/big");
        QTest::newRow("redirected to 1 GB") << redirected;
    }
    void aProbeNeverWaitsForTheBody() {
        QFETCH(Response, response);
        Response gigabyte = answer(200, QByteArray(4096, 'x'));
        gigabyte.declaredLength = 1LL << 30;
        gigabyte.stallAfter = 0;
        gigabyte.stallMs = 60'000;
        server->setRoute(QStringLiteral("/big"), gigabyte);
        server->setRoute(QStringLiteral("/probe"), response);
        // Limits far below the 60 000 ms stall, so only a probe that stops at the status line can
        // pass.
        setDefaultTransferLimitsForTests({5'000, 10'000, 64LL << 20}); // a probe that waited would fail
        QVERIFY(probed(server->url(QStringLiteral("/probe"))));
    }

    // Today's servers send their plain-http addresses to https: a probe and a download follow, and are judged
    // where they end. A certificate that is not trusted ends them there.
    void redirectsToHttpsAreFollowed() {
        const QString certificate = env->path(QStringLiteral("tls/certificate.pem"));
        const QString key = env->path(QStringLiteral("tls/key.pem"));
        QDir().mkpath(env->path(QStringLiteral("tls")));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate});
        QVERIFY2(openssl.waitForFinished(60'000) && openssl.exitCode() == 0, "openssl is installed by install-deps.sh");
        // A second server speaking TLS with the certificate and key just written.
        LocalHttpServer secure(TlsIdentity{env->readFile(QStringLiteral("tls/certificate.pem")),
                                           env->readFile(QStringLiteral("tls/key.pem"))});
        QVERIFY(secure.url(QStringLiteral("/")).startsWith(QStringLiteral("https://127.0.0.1:")));
        secure.setRoute(QStringLiteral("/seismon/"), answer(200, "<html>"));
        secure.setRoute(QStringLiteral("/map.gif"), answer(200, "GIF89a over https"));
        // The plain server sends both paths to the https server on another port, one with a 301
        // and one with a 302.
        server->setRoute(QStringLiteral("/seismon/"), redirect(301, secure.url(QStringLiteral("/seismon/")).toUtf8()));
        server->setRoute(QStringLiteral("/map.gif"), redirect(302, secure.url(QStringLiteral("/map.gif")).toUtf8()));

        // Trusting only the generated certificate, the probe and the download must both succeed,
        // and the download must reach the secure server exactly once.
        setTrustedCertificatesForTests(certificate);
        QVERIFY(probed(server->url(QStringLiteral("/seismon/"))));
        QCOMPARE(fetched(server->url(QStringLiteral("/map.gif"))), std::optional<QByteArray>("GIF89a over https"));
        QCOMPARE(secure.requestCount(QStringLiteral("/map.gif")), 1);

        // With no extra certificate, the same redirects must now fail for both the probe and the
        // download.
        setTrustedCertificatesForTests(QString()); // the system's certificates know no test server
        QVERIFY(!probed(server->url(QStringLiteral("/seismon/"))));
        QVERIFY(!fetched(server->url(QStringLiteral("/map.gif"))));
    }

    void urlReachableGivesUp() {
        setDefaultTransferLimitsForTests({300, 600, 64LL << 20});
        Response slow = answer(200);
        // The 200 comes only after a minute, far past the lowered limits, so the probe must give
        // up with false.
        slow.delayMs = 60'000;
        server->setRoute(QStringLiteral("/probe"), slow);
        QVERIFY(!probed(server->url(QStringLiteral("/probe")))); // the 200 would have come in a minute
    }

    // Every row must arrive byte for byte; the chunked row sends 23 chunks of 3000 bytes and one
    // of 1000 for its 70 000 bytes.
    void downloadWritesTheBodyByteForByte_data() {
        QTest::addColumn<Response>("response");
        Response plain = answer(200, binaryBody(70'000));
        QTest::newRow("content-length") << plain;
        Response chunked = plain;
        chunked.chunked = true;
        chunked.chunkSize = 3000;
        QTest::newRow("chunked") << chunked;
        Response closeDelimited = plain;
        closeDelimited.omitContentLength = true; // cannot be checked: counts as complete
        QTest::newRow("ended by close") << closeDelimited;
        Response stalled = plain;
        stalled.stallAfter = 1000;
        // A pause of 200 ms after 1000 bytes, short enough to be waited for.
        stalled.stallMs = 200;
        QTest::newRow("short stall") << stalled;
        QTest::newRow("empty") << answer(200);
        Response sameLengthTwice = plain;
        // A second Content-Length equal to the first is accepted, unlike the differing pairs in
        // the failure rows.
        sameLengthTwice.headers.append({QByteArrayLiteral("Content-Length"), QByteArray::number(plain.body.size())});
        QTest::newRow("one length sent twice") << sameLengthTwice;
    }
    void downloadWritesTheBodyByteForByte() {
        QFETCH(Response, response);
        server->setRoute(QStringLiteral("/map.gif"), response);
        // The query string must reach the server unchanged, as checked on the request target.
        QVERIFY(downloaded(server->url(QStringLiteral("/map.gif?20110320101010")), target()));
        QCOMPARE(env->readFile(QStringLiteral("temp.gif")), response.body);
        QCOMPARE(server->requests().first().target, QByteArray("/map.gif?20110320101010"));
    }

    void downloadFollowsRedirects() {
        // /old answers 301 with a relative address, /moved answers 302 with an absolute one, and
        // only /map answers 200; the file must hold that final body.
        server->setRoute(QStringLiteral("/old"), redirect(301, "/moved"));
        server->setRoute(QStringLiteral("/moved"), redirect(302, server->url(QStringLiteral("/map")).toUtf8()));
        server->setRoute(QStringLiteral("/map"), answer(200, "GIF89a"));
        QVERIFY(downloaded(server->url(QStringLiteral("/old")), target()));
        QCOMPARE(env->readFile(QStringLiteral("temp.gif")), QByteArray("GIF89a"));
    }

    // Every row must fail and leave the earlier file as it was; the slot below lowers the size cap
    // to 1 << 20, that is 1 048 576 bytes.
    void failedDownloadLeavesTheEarlierFile_data() {
        QTest::addColumn<Response>("response");
        QTest::newRow("404") << answer(404, "not here");
        QTest::newRow("500") << answer(500, "oops");
        QTest::newRow("redirect loop") << redirect(302, "/map");
        Response cut = answer(200, binaryBody(50'000));
        // The connection closes after 20 000 of the 50 000 bytes that Content-Length promised.
        cut.cutAfter = 20'000;
        QTest::newRow("cut before content-length") << cut;
        Response cutChunked = cut;
        cutChunked.chunked = true;
        QTest::newRow("chunked without last chunk") << cutChunked;
        Response stalled = answer(200, binaryBody(5000));
        stalled.stallAfter = 100;
        stalled.stallMs = 60'000;
        QTest::newRow("stalled mid-body") << stalled;
        Response silent = answer(200, "x");
        silent.delayMs = 60'000;
        QTest::newRow("no answer") << silent;
        Response drip = answer(200, binaryBody(1000));
        // Bytes keep coming every 50 ms, so the transfer must still be ended by the limits rather
        // than by a lack of progress.
        drip.dripIntervalMs = 50; // always some progress, never the end
        QTest::newRow("dripping") << drip;
        Response announcedHuge = answer(200, "small");
        // 200 << 20 bytes announced, far over the lowered cap, while only five bytes are sent.
        announcedHuge.declaredLength = 200LL << 20;
        QTest::newRow("content-length over the cap") << announcedHuge;
        // The whole map with a second, shorter length after the first: half of it looked complete.
        Response twoLengths = answer(200, binaryBody(20'000));
        twoLengths.headers.append({QByteArrayLiteral("Content-Length"), QByteArrayLiteral("10000")});
        QTest::newRow("two content-lengths, the second shorter") << twoLengths;
        Response twoLengthsLonger = answer(200, binaryBody(20'000));
        twoLengthsLonger.declaredLength = 10'000;
        // Declares 10 000 first and sends a second header of 20 000: any disagreement fails,
        // whichever length is longer.
        twoLengthsLonger.headers.append({QByteArrayLiteral("Content-Length"), QByteArrayLiteral("20000")});
        QTest::newRow("two content-lengths, the second longer") << twoLengthsLonger;
        Response listOfLengths = answer(200, binaryBody(20'000));
        listOfLengths.omitContentLength = true;
        listOfLengths.headers.append({QByteArrayLiteral("Content-Length"), QByteArrayLiteral("20000, 10000")});
        QTest::newRow("two lengths in one header") << listOfLengths;
        QTest::newRow("206 partial content, never asked for") << answer(206, binaryBody(20'000));
        Response redirectedToPart = redirect(302, "/part");
        QTest::newRow("redirect to a 206") << redirectedToPart;
        // 1 048 586 bytes with no Content-Length, so the cap can only be hit while reading; it is
        // 10 bytes over.
        Response huge = answer(200, QByteArray((1 << 20) + 10, 'h'));
        huge.omitContentLength = true;
        QTest::newRow("body over the cap") << huge;
    }
    void failedDownloadLeavesTheEarlierFile() {
        QFETCH(Response, response);
        // The third value is the size cap the rows above are measured against.
        setDefaultTransferLimitsForTests({400, 1500, 1 << 20});
        env->writeFile(QStringLiteral("temp.gif"), "earlier");
        server->setRoute(QStringLiteral("/map"), response);
        // The target of the "redirect to a 206" row; a 206 reached through a redirect must fail
        // like a direct one.
        server->setRoute(QStringLiteral("/part"), answer(206, binaryBody(1000)));
        QVERIFY(!downloaded(server->url(QStringLiteral("/map")), target()));
        QCOMPARE(env->readFile(QStringLiteral("temp.gif")), QByteArray("earlier"));
        // fetched on the same route must fail too, so downloading and fetching are held to the
        // same rules.
        QVERIFY(!fetched(server->url(QStringLiteral("/map"))));
    }

    void malformedFramingIsSaidInTheError() {
        Response twoLengths = answer(200, binaryBody(20'000));
        // A lower-case header name, so conflicting lengths must be found whatever the case of the
        // header.
        twoLengths.headers.append({QByteArrayLiteral("content-length"), QByteArrayLiteral("10000")});
        server->setRoute(QStringLiteral("/two"), twoLengths);
        server->setRoute(QStringLiteral("/part"), answer(206, binaryBody(1000)));
        TransferRequest request;
        request.url = server->url(QStringLiteral("/two"));
        TransferResult result = transferred(request);
        QVERIFY(!result.complete);
        // A failed transfer hands back no body, and its error must name the header at fault.
        QVERIFY(result.body.isEmpty());
        QVERIFY2(result.error.contains(QStringLiteral("Content-Length")), qPrintable(result.error));
        request.url = server->url(QStringLiteral("/part"));
        result = transferred(request);
        QVERIFY(!result.complete);
        // The status is kept in the result even though the transfer counts as incomplete, and the
        // error names it.
        QCOMPARE(result.status, 206L);
        QVERIFY2(result.error.contains(QStringLiteral("206")), qPrintable(result.error));
    }

    void anIpv6HostSettingDownloads() {
        QTcpServer probe;
        // Only checks that ::1 can be bound; the slot is skipped where it cannot.
        if (!probe.listen(QHostAddress::LocalHostIPv6))
            QSKIP("no IPv6 loopback here");
        // Frees the probe's port before the IPv6 server starts.
        probe.close();
        LocalHttpServer server6(QHostAddress::LocalHostIPv6);
        server6.setRoute(QStringLiteral("/map.gif"), answer(200, "GIF89a over IPv6"));
        // An empty error list means the line was accepted; the bracketed host form must then come
        // back from serviceHost exactly as the server reports it.
        QVERIFY(HostSettings::applyIni(QStringLiteral("IrisHost=[::1]:%1").arg(server6.port())).isEmpty());
        QCOMPARE(server6.hostPort(), serviceHost(Service::Iris));
        const QString url = serviceUrl(Service::Iris, u"/map.gif");
        QVERIFY(probed(url));
        QVERIFY(downloaded(url, target()));
        QCOMPARE(env->readFile(QStringLiteral("temp.gif")), QByteArray("GIF89a over IPv6"));
    }

    // Both cuts must fail on every one of 25 rounds, and no run may leave a target file behind.
    void incompleteBodiesFailEveryTime() {
        Response cut = answer(200, binaryBody(30'000));
        // 12 345 is 3 × 4096 + 57, so the chunked copy is cut 57 bytes into its fourth chunk.
        cut.cutAfter = 12'345;
        Response cutChunked = cut;
        cutChunked.chunked = true;
        cutChunked.chunkSize = 4096;
        server->setRoute(QStringLiteral("/cut"), cut);
        server->setRoute(QStringLiteral("/chunked"), cutChunked);
        for (int run = 0; run < 25; ++run) {
            QVERIFY2(!downloaded(server->url(QStringLiteral("/cut")), target()), "content-length");
            QVERIFY2(!downloaded(server->url(QStringLiteral("/chunked")), target()), "chunked");
        }
        QVERIFY(!QFile::exists(target()));
    }

    void oversizedAnnouncementIsRefusedBeforeTheBody() {
        Response announcedHuge = answer(200, QByteArray(1000, 'x'));
        // 65 MiB announced, one MiB over the 64 MiB cap passed below, with nothing of the body
        // after the headers.
        announcedHuge.declaredLength = 65LL << 20;
        announcedHuge.stallAfter = 0;
        announcedHuge.stallMs = 60'000;
        server->setRoute(QStringLiteral("/big"), announcedHuge);
        QVERIFY(!downloaded(server->url(QStringLiteral("/big")), target()));
        // Refused for its announced size, not given up on when the body stalled.
        TransferRequest request;
        request.url = server->url(QStringLiteral("/big"));
        // Short limits would make a stalled body fail with a different error, so the "body larger
        // than" error proves the refusal came from the header alone.
        request.limits = {300, 600, 64LL << 20};
        const TransferResult result = transferred(request);
        QVERIFY(!result.complete);
        QVERIFY2(result.error.startsWith(QStringLiteral("body larger than")), qPrintable(result.error));
    }

    void unreachableServersGiveFalse() {
        // Both kinds of unreachable server give false, and neither creates the target file.
        QVERIFY(!downloaded(QStringLiteral("http://127.0.0.1:%1/map").arg(refusedPort()), target()));
        QVERIFY(!downloaded(QStringLiteral("http://no-such-host.invalid/map"), target()));
        QVERIFY(!QFile::exists(target()));
    }

    void missingFolderIsAnErrorNotFalse() {
        server->setRoute(QStringLiteral("/map"), answer(200, "GIF89a"));
        // A folder that does not exist throws VelmoraError instead of returning false.
        QVERIFY_THROWS_EXCEPTION(VelmoraError, downloaded(server->url(QStringLiteral("/map")),
                                                            env->path(QStringLiteral("no/such/x.gif"))));
    }

    // Transfers run side by side and hand back their answers from the event loop: the call returns at once,
    // a short transfer started later ends first, the clock keeps ticking meanwhile, and a transfer whose
    // context is gone says nothing.
    void transfersAnswerLaterAndHoldNothing() {
        Response slow = answer(200, "slow map");
        // Delays /slow by 600 ms, so /fast, started after it, must answer first.
        slow.delayMs = 600;
        server->setRoute(QStringLiteral("/slow"), slow);
        server->setRoute(QStringLiteral("/fast"), answer(200, "fast map"));

        int clockTicks = 0;
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [&clockTicks] { ++clockTicks; });
        // Ticks every 20 ms; about 30 fit into the 600 ms wait, so the check below for at least 10
        // shows the event loop kept running.
        clock.start(20);
        QList<QByteArray> bodies;
        const auto record = [&bodies](const std::optional<QByteArray>& body) { bodies << body.value_or("failed"); };
        fetchBody(server->url(QStringLiteral("/slow")), this, record);
        fetchBody(server->url(QStringLiteral("/fast")), this, record);
        // Still empty right after both calls, so the calls return before any answer.
        QVERIFY(bodies.isEmpty());
        QTRY_COMPARE(bodies.size(), 2);
        QCOMPARE(bodies, (QList<QByteArray>{"fast map", "slow map"}));
        QVERIFY2(clockTicks >= 10, qPrintable(QString::number(clockTicks)));

        auto context = std::make_unique<QObject>();
        bool said = false;
        probeAddress(server->url(QStringLiteral("/slow")), context.get(), [&said](bool) { said = true; });
        // The context is destroyed before the 600 ms answer comes; waiting 800 ms covers its
        // arrival, and the callback must never run.
        context.reset();
        QTest::qWait(800);
        QVERIFY(!said);
    }
};

// Creates the full application object that these tests run in, unlike the other file's
// QTEST_GUILESS_MAIN.
QTEST_MAIN(TestNetwork)
#include "test_network.moc"
