#pragma once

#include <QString>
#include <functional>

class QObject;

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

    // The running copy's door beside the lock: a local socket on which a second start asks it to show its
    // window. The holder opens it once its window is up (openDoor; `onCall` runs on each call, in the event
    // loop); a second start knocks (callRunningCopy), for a while if the door is not open yet, and ends.
    // False when no door could be opened or reached.
    bool openDoor(QObject* parent, const std::function<void()>& onCall);
    bool callRunningCopy() const;
    static constexpr int knockPatienceMs = 3000;

private:
    QString doorPath() const;

    QString name;
    int fd = -1;
};

} // namespace velmora
