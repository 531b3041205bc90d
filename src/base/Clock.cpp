#include "base/Clock.h"

#include <QElapsedTimer>
#include <QLocale>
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

// The long time format of most locales ends with the time zone's name ("t"), which crowds the status bar
// and says nothing the user does not know; the clock leaves it out.
QString longTimeFormatWithoutZone(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u't' && !quoted)
            continue;
        out += c;
    }
    return out.trimmed();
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
    // The interface is Chinese whatever the system's locale, and so is its clock (no English month name).
    // Read once: the clock ticks twice a second all day.
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    static const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    static const QString timeFormat = longTimeFormatWithoutZone(locale);
    return locale.toString(when.date(), dateFormat) + u' ' + locale.toString(when.time(), timeFormat);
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
