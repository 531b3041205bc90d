#pragma once
// What both start-up probes print once their window is shown.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

inline void reportShown() {
    long peakKb = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
        if (m.hasMatch())
            peakKb = m.captured(1).toLong();
    }
    // The launch time comes from bench/startup.sh, in nanoseconds since the epoch.
    const qint64 t0 = qEnvironmentVariable("VELMORA_BENCH_T0").toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    std::printf("shown_ms=%.1f peak_kb=%ld\n", static_cast<double>(now - t0) / 1e6, peakKb);
    std::fflush(stdout);
}
