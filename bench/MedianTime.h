#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

// The median wall time of `runs` runs of `work`, in milliseconds; `prepare` runs before each, untimed.
inline double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double medianMs(int runs, const std::function<void()>& work) {
    return medianMs(runs, [] {}, work);
}
