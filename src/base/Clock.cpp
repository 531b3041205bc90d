#include "base/Clock.h"

#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <memory>

namespace velmora {

namespace {
std::function<QDateTime()>& nowOverride() {
    static std::function<QDateTime()> fn;
    return fn;
}
double& timeScale() {
    static double factor = 1.0;
    return factor;
}
} // namespace

QDateTime Clock::now() {
    return nowOverride() ? nowOverride()() : QDateTime::currentDateTime();
}

int Clock::scaledMs(qint64 ms) {
    if (ms <= 0)
        return 0;
    const double scaled = std::ceil(static_cast<double>(ms) * timeScale());
    return static_cast<int>(std::min(scaled, static_cast<double>(std::numeric_limits<int>::max())));
}

QString Clock::clockText(const QDateTime& when) {
    // Numbers only, so no locale can put an English month name into a Chinese window; padded, so the text
    // keeps its width all day and the status bar never lays out again.
    return when.toString(QString::fromUtf16(clockFormat));
}

void Clock::setNowForTests(std::function<QDateTime()> now) {
    nowOverride() = std::move(now);
}

void Clock::setTimeScaleForTests(double factor) {
    timeScale() = factor;
}

void Clock::setRunningClockForTests(const QDateTime& start) {
    const double scale = timeScale();
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    nowOverride() = [start, scale, elapsed] {
        return start.addMSecs(static_cast<qint64>(static_cast<double>(elapsed->elapsed()) / scale));
    };
}

void Clock::resetForTests() {
    nowOverride() = nullptr;
    timeScale() = 1.0;
}

} // namespace velmora
