// The HTTP client behind Transfer, in a library of its own: libcurl is loaded with the first transfer.
#include "base/HttpTransfer.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <curl/curl.h>
#include <optional>

namespace velmora {

namespace {

void ensureCurlInitialised() {
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

// Drives one easy handle through a multi handle of its own, with the sockets and the time-out that curl
// asks for turned into QSocketNotifiers and a QTimer. It lives as a child of its owner, so a transfer whose
// owner goes is abandoned with it; once finished it hands its result on and deletes itself.
class CurlDriver : public QObject {
public:
    CurlDriver(const TransferRequest& request, QObject* owner, TransferDone done)
        : QObject(owner), request(request), done(std::move(done)) {
        ensureCurlInitialised();
        multi = curl_multi_init();
        easy = curl_easy_init();
        curlTimer.setSingleShot(true);
        noProgressTimer.setSingleShot(true);
        totalTimer.setSingleShot(true);
        QObject::connect(&curlTimer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
        QObject::connect(&noProgressTimer, &QTimer::timeout, this,
                         [this] { abort(QStringLiteral("no data for %1 ms").arg(this->request.limits.noProgressMs)); });
        QObject::connect(&totalTimer, &QTimer::timeout, this, [this] {
            abort(QStringLiteral("transfer not finished after %1 ms").arg(this->request.limits.totalMs));
        });
    }

    ~CurlDriver() override {
        if (easy) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        qDeleteAll(notifiers);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headerList);
    }

    // Starts the transfer on the next turn of the event loop, so that its result never comes back inside
    // the caller's own call.
    void start() {
        QTimer::singleShot(0, this, [this] {
            if (!multi || !easy)
                return abort(QStringLiteral("cannot create an HTTP client"));
            configure();
            if (curl_multi_add_handle(multi, easy) != CURLM_OK)
                return abort(QStringLiteral("cannot start the transfer"));
            noProgressTimer.start(request.limits.noProgressMs);
            totalTimer.start(request.limits.totalMs);
            socketAction(CURL_SOCKET_TIMEOUT, 0); // lets curl open its connection
        });
    }

private:
    void configure() {
        const QByteArray url = request.url.toUtf8();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        const QByteArray certificates = QFile::encodeName(request.trustedCertificates);
        if (!certificates.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, certificates.constData());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (!request.userAgent.isEmpty())
            curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.constData());
        for (const auto& [name, value] : request.headers)
            headerList = curl_slist_append(headerList, (name + ": " + value).constData());
        if (headerList)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        if (request.readBody) // a probe never reads the body, so its announced size does not matter
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlDriver::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlDriver::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 16L * 1024);
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* selfPtr) {
        auto* self = static_cast<CurlDriver*>(selfPtr);
        const size_t bytes = size * count;
        self->noProgressTimer.start(self->request.limits.noProgressMs);
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
        if (!self->acceptHeader(line))
            return 0; // ends the transfer
        if (line.isEmpty() && self->isFinalAnswer() && !self->request.readBody) {
            // A probe is judged on the status of the final answer: the body, however large or slow, is
            // never waited for.
            self->stoppedAfterHeaders = true;
            return 0;
        }
        return bytes;
    }

    // Framing no client can trust: an answer in pieces that was never asked for, or two lengths for one body
    // (curl would believe the last one and take part of a map for all of it).
    bool acceptHeader(const QByteArray& line) {
        if (line.startsWith("HTTP/")) { // the status line of a new answer: a redirect's target, or after a 1xx
            announcedLength.reset();
            answerStatus = line.split(' ').value(1).toInt();
            answerHasLocation = false;
            result.headers.clear();
            if (line.split(' ').value(1) == "206") {
                framingError = QStringLiteral("206 Partial Content that was not asked for");
                return false;
            }
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare("Location", Qt::CaseInsensitive) == 0)
            answerHasLocation = true;
        if (colon > 0)
            result.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (colon < 0 || line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            return true;
        for (const QByteArray& value : line.mid(colon + 1).split(',')) {
            bool isNumber = false;
            const qint64 length = value.trimmed().toLongLong(&isNumber);
            if (!isNumber || (announcedLength && *announcedLength != length)) {
                framingError = QStringLiteral("conflicting Content-Length headers");
                return false;
            }
            announcedLength = length;
        }
        return true;
    }

    // The answer whose headers just ended is the last one: no 1xx before the real answer, no redirect that
    // curl follows next.
    bool isFinalAnswer() const {
        if (answerStatus >= 100 && answerStatus < 200)
            return false;
        const bool followed = answerHasLocation && (answerStatus == 301 || answerStatus == 302 || answerStatus == 303 ||
                                                    answerStatus == 307 || answerStatus == 308);
        return !followed;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* selfPtr) {
        auto* self = static_cast<CurlDriver*>(selfPtr);
        const size_t bytes = size * count;
        if (!self->request.readBody) {
            self->stoppedAfterHeaders = true;
            return 0; // ends the transfer: the status is all we wanted
        }
        if (self->result.body.size() + static_cast<qint64>(bytes) > self->request.limits.maxBodyBytes) {
            self->tooLarge = true;
            return 0;
        }
        self->result.body.append(data, static_cast<qsizetype>(bytes));
        self->noProgressTimer.start(self->request.limits.noProgressMs);
        return bytes;
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* selfPtr, void*) {
        auto* self = static_cast<CurlDriver*>(selfPtr);
        self->watchSocket(socket, what);
        return 0;
    }

    static int onTimer(CURLM*, long timeoutMs, void* selfPtr) {
        auto* self = static_cast<CurlDriver*>(selfPtr);
        if (timeoutMs < 0)
            self->curlTimer.stop();
        else
            self->curlTimer.start(static_cast<int>(timeoutMs));
        return 0;
    }

    struct SocketWatch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void dropNotifier(QSocketNotifier*& notifier) {
        if (!notifier)
            return;
        notifier->setEnabled(false);
        notifiers.removeOne(notifier);
        notifier->deleteLater(); // it may be the one whose signal is being delivered right now
        notifier = nullptr;
    }

    void watchSocket(curl_socket_t socket, int what) {
        SocketWatch& watch = sockets[socket];
        const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (what == CURL_POLL_REMOVE || !wantRead)
            dropNotifier(watch.read);
        if (what == CURL_POLL_REMOVE || !wantWrite)
            dropNotifier(watch.write);
        if (what == CURL_POLL_REMOVE) {
            sockets.remove(socket);
            return;
        }
        if (wantRead && !watch.read)
            watch.read = makeNotifier(socket, QSocketNotifier::Read, CURL_CSELECT_IN);
        if (wantWrite && !watch.write)
            watch.write = makeNotifier(socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
    }

    QSocketNotifier* makeNotifier(curl_socket_t socket, QSocketNotifier::Type type, int event) {
        auto* notifier = new QSocketNotifier(static_cast<qintptr>(socket), type);
        notifiers.append(notifier);
        QObject::connect(notifier, &QSocketNotifier::activated, this,
                         [this, socket, event] { socketAction(socket, event); });
        return notifier;
    }

    void socketAction(curl_socket_t socket, int event) {
        if (finished)
            return;
        int running = 0;
        curl_multi_socket_action(multi, socket, event, &running);
        int pending = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
            if (message->msg == CURLMSG_DONE)
                finish(message->data.result);
        }
    }

    void finish(CURLcode code) {
        if (finished)
            return;
        if (!framingError.isEmpty()) {
            result.complete = false;
            result.error = framingError;
        } else if (code == CURLE_OK) {
            result.complete = true;
        } else if (code == CURLE_WRITE_ERROR && stoppedAfterHeaders) {
            result.complete = true;
        } else {
            result.complete = false;
            result.error = tooLarge || code == CURLE_FILESIZE_EXCEEDED
                               ? QStringLiteral("body larger than %1 bytes").arg(request.limits.maxBodyBytes)
                               : QString::fromUtf8(curl_easy_strerror(code));
        }
        stop();
    }

    void abort(const QString& why) {
        if (finished)
            return;
        result.complete = false;
        result.error = why;
        stop();
    }

    // Hands the result on from a turn of the event loop of its own: the receiver may start transfers or
    // delete the owner, which must not happen inside curl's callbacks.
    void stop() {
        finished = true;
        curlTimer.stop();
        noProgressTimer.stop();
        totalTimer.stop();
        for (QSocketNotifier* notifier : std::as_const(notifiers))
            notifier->setEnabled(false);
        if (easy)
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        if (!result.complete)
            result.body.clear();
        QTimer::singleShot(0, this, [this] {
            TransferDone handOn = std::move(done);
            const TransferResult finalResult = std::move(result);
            setParent(nullptr); // the owner may go inside handOn; this goes on its own
            deleteLater();
            handOn(finalResult);
        });
    }

    TransferRequest request;
    TransferDone done;
    TransferResult result;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    QTimer curlTimer;
    QTimer noProgressTimer;
    QTimer totalTimer;
    QHash<curl_socket_t, SocketWatch> sockets;
    QList<QSocketNotifier*> notifiers;
    bool finished = false;
    bool tooLarge = false;
    bool stoppedAfterHeaders = false;
    int answerStatus = 0;            // of the answer whose headers are arriving
    bool answerHasLocation = false; // that answer names where to go next
    std::optional<qint64> announcedLength; // Content-Length of the current answer
    QString framingError;
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT void velmora_start_transfer(const velmora::TransferRequest& request, QObject* owner,
                                                     velmora::TransferDone done) {
    (new velmora::CurlDriver(request, owner, std::move(done)))->start();
}
