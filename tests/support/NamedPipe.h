#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

namespace velmora::test {

// A named pipe where a file is expected. Whoever opens it for reading is given `bytes` and then the end of
// the stream, so code that wrongly reads it goes on instead of waiting for ever, and the test can tell.
// Keep `bytes` under the pipe's buffer (64 KiB), so feeding never waits on a reader that stopped reading.
class NamedPipe {
public:
    NamedPipe(const QString& path, const QByteArray& bytes); // makes the pipe (the folder must exist)
    ~NamedPipe();                                            // stops feeding; the pipe stays
    bool wasRead() const { return readers > 0; }

private:
    Q_DISABLE_COPY_MOVE(NamedPipe)
    void feed();

    QByteArray path;
    QByteArray bytes;
    std::atomic<bool> stopping{false};
    std::atomic<int> readers{0};
    std::thread feeder;
};

} // namespace velmora::test
