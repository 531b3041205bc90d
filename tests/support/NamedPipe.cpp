#include "NamedPipe.h"

#include <QFile>
#include <QtGlobal>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::test {

NamedPipe::NamedPipe(const QString& path, const QByteArray& bytes) : path(QFile::encodeName(path)), bytes(bytes) {
    if (::mkfifo(this->path.constData(), 0600) != 0)
        qFatal("NamedPipe: cannot make %s", this->path.constData());
    feeder = std::thread([this] { feed(); });
}

NamedPipe::~NamedPipe() {
    stopping = true;
    feeder.join();
}

void NamedPipe::feed() {
    // A reader that stops early must not end the test with SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    bool served = false; // the current reader has had its bytes; the next open is a new reader's
    while (!stopping) {
        // Opening for writing without waiting succeeds only while someone has it open for reading.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || served) {
            if (fd < 0)
                served = false;
            else
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        served = true;
        ++readers;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fd);
    }
}

} // namespace velmora::test
