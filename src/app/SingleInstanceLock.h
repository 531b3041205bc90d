#pragma once

#include <QString>

namespace velmora {

// One running copy per user. The lock is an flock on a file in a folder only the user can enter, so no other
// user can take it first; the system drops it with the process, so a copy that crashed never blocks the
// next start.
class SingleInstanceLock {
public:
    enum class Outcome {
        Acquired,      // this process now holds the lock
        HeldElsewhere, // another copy holds it
        Unavailable,   // no private folder or no lock file could be had
    };

    explicit SingleInstanceLock(const QString& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Outcome acquire();

    // $XDG_RUNTIME_DIR when it is the user's own private folder; else "velmora-<uid>" in the temporary
    // folder, made private on first use; empty when that is not the user's private folder either.
    static QString lockFolder();

private:
    QString name;
    int fd = -1;
};

} // namespace velmora
