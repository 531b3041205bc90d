#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace velmora {

// One running copy per user's desktop. The lock is held until the process ends, and the system drops it
// with the process, so a copy that crashed never blocks the next start. Taking the lock writes nothing to
// disk on Linux (an abstract socket name); elsewhere a lock file in the user's runtime folder stands in.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another copy holds it or it cannot be made.
    bool acquire();

private:
    QString name;
    int socketFd = -1;
    std::unique_ptr<QLockFile> lockFile;
};

} // namespace velmora
