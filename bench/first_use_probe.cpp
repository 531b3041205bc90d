// What start-up leaves to first use: the first download, the first alarm sound and the first browser view each
// load their plug-in library (libcurl, Qt Multimedia, Qt WebEngine and its processes). Once the real program's
// window is shown, each is done twice; the first time less the second is the one-time cost.
#include "ProbeReport.h"
#include "alerts/SoundOutput.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "base/HttpTransfer.h"
#include "base/Paths.h"
#include "ui/LazyWebView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>
#include <functional>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "first_use_probe: %s; no figures\n", what);
    std::exit(1);
}

// Prints the time a step took and what it added to the resident and peak memory.
void measure(const char* name, int time, const std::function<void()>& step) {
    const long rssBefore = statusKilobytes("VmRSS"), peakBefore = statusKilobytes("VmHWM");
    QElapsedTimer clock;
    clock.start();
    step();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("%s %d ms=%.1f rss_kb=%ld peak_kb=%ld\n", name, time, ms, statusKilobytes("VmRSS") - rssBefore,
                statusKilobytes("VmHWM") - peakBefore);
    std::fflush(stdout);
}

// A server on the loopback that answers every request with two bytes.
class TinyServer : public QTcpServer {
public:
    TinyServer() {
        if (!listen(QHostAddress::LocalHost))
            fail("cannot listen on the loopback");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

void download(const TinyServer& server) {
    velmora::TransferRequest request;
    request.url = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    request.limits = velmora::defaultTransferLimits();
    velmora::TransferResult result;
    QEventLoop loop;
    velmora::startTransfer(request, &loop, [&](const velmora::TransferResult& answer) {
        result = answer;
        loop.quit();
    });
    loop.exec();
    if (!result.complete)
        fail(qPrintable(QStringLiteral("the download failed: ") + result.error));
}

// A browser view of its own, shown, with an empty page loaded.
void browserView(QWidget* window, int time) {
    auto* view = new velmora::LazyWebView(QStringLiteral("ProbeView%1").arg(time), {}, nullptr, window);
    view->resize(200, 200);
    view->show();
    QEventLoop loop;
    bool ok = false;
    QObject::connect(view, &velmora::LazyWebView::loadFinished, &loop, [&](bool loaded) {
        ok = loaded;
        loop.quit();
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    view->navigate(QUrl(QStringLiteral("about:blank")));
    loop.exec();
    if (!ok)
        fail("the browser view did not load its page");
}

} // namespace

int main(int argc, char** argv) {
    velmora::StartOptions options;
    options.preloadBrowserEngine = false; // the first view's load is one of the costs measured
    options.whenShown = [](velmora::MainWindow& window) {
        TinyServer server;
        for (int time = 1; time <= 2; ++time)
            measure("download", time, [&server] { download(server); });
        const QString tone = velmora::inDataDir(velmora::FileNames::AlarmTone);
        if (!QFileInfo(tone).isFile())
            fail("the alarm tone is missing");
        for (int time = 1; time <= 2; ++time)
            measure("sound", time, [&tone] { velmora::soundOutput().play(tone); });
        for (int time = 1; time <= 2; ++time)
            measure("browser_view", time, [&window, time] { browserView(&window, time); });
        QCoreApplication::exit(0);
    };
    return velmora::runApplication(argc, argv, options);
}
