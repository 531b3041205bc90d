#include "app/SingleInstanceLock.h"

#include "base/NetworkLibrary.h"
#include "base/PluginLibraries.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {
// The user's own folder, not a link, closed to everyone else.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}
} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& name) : name(name) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (fd >= 0)
        ::close(fd);
}

QString SingleInstanceLock::lockFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-%1").arg(::getuid()));
    ::mkdir(own.constData(), 0700); // may exist from an earlier start; checked like a new one
    return isPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

SingleInstanceLock::Outcome SingleInstanceLock::acquire() {
    const QString folder = lockFolder();
    if (folder.isEmpty())
        return Outcome::Unavailable;
    // Opening an existing lock file changes nothing on disk; O_NONBLOCK keeps a pipe in its place from waiting.
    const QByteArray path = QFile::encodeName(folder + u'/' + name + QStringLiteral(".lock"));
    fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return Outcome::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Outcome::Acquired;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
}

QString SingleInstanceLock::doorPath() const {
    const QString folder = lockFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name + QStringLiteral(".socket");
}

bool SingleInstanceLock::openDoor(QObject* parent, const std::function<void()>& onCall) {
    const QString path = doorPath();
    if (fd < 0 || path.isEmpty())
        return false;
    const auto open = reinterpret_cast<OpenDoor>(pluginEntry(networkPlugin, openDoorEntry));
    return open && open(path, parent, onCall);
}

bool SingleInstanceLock::callRunningCopy() const {
    const QString path = doorPath();
    if (path.isEmpty())
        return false;
    // A knock is all it takes; a copy that does not answer within a few seconds is left alone.
    const auto knock = reinterpret_cast<Knock>(pluginEntry(networkPlugin, knockEntry));
    return knock && knock(path, knockPatienceMs);
}

} // namespace velmora
