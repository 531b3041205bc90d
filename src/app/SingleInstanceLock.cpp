#include "app/SingleInstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace velmora {

SingleInstanceLock::SingleInstanceLock(const QString& name) : name(name) {}

SingleInstanceLock::~SingleInstanceLock() {
#ifdef Q_OS_LINUX
    if (socketFd >= 0)
        ::close(socketFd);
#endif
}

bool SingleInstanceLock::acquire() {
#ifdef Q_OS_LINUX
    // Abstract socket names live in the kernel, per network namespace; the user id makes them per user.
    socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return false;
    const QByteArray key = name.toUtf8() + '-' + QByteArray::number(::getuid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(static_cast<size_t>(key.size()), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, key.constData(), length); // sun_path[0] == 0: the abstract namespace
    const auto addressSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), addressSize) != 0) {
        ::close(socketFd);
        socketFd = -1;
        return false;
    }
    return true;
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    lockFile = std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock")));
    lockFile->setStaleLockTime(0);
    return lockFile->tryLock(0);
#endif
}

} // namespace velmora
