#pragma once

#include <QDateTime>
#include <functional>

namespace velmora {

// The program's one source of the current time, and the factor applied to its waits and timer periods.
// Tests replace the time (to cross midnight, to fix time stamps) and shrink the periods (to run an hour
// of monitoring in seconds).
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Milliseconds as the program's waits and timers should use them.
    static int scaledMs(qint64 ms);

    // The text of the status bar's clock, and of every time the program writes for a person to read (the
    // China map page's script writes its own in the same form): date and time in the Chinese numeric form.
    static constexpr const char16_t* clockFormat = u"yyyy/MM/dd hh:mm:ss";
    static QString clockText(const QDateTime& when);

    static void setNowForTests(std::function<QDateTime()> now);
    static void setTimeScaleForTests(double factor);
    // A clock that starts at the given moment and runs as fast as the time scale makes the waits: with
    // scale 0.01 it advances 100 seconds for every real second.
    static void setRunningClockForTests(const QDateTime& start);
    static void resetForTests();
};

} // namespace velmora
