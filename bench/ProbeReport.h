#pragma once
// What both start-up probes print once their window is shown.
#include <QDateTime>
#include <QDir>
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
    // Child processes now: a browser engine started at start-up would show here.
    int children = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (list.open(QIODevice::ReadOnly))
            children += static_cast<int>(QString::fromLatin1(list.readAll()).split(u' ', Qt::SkipEmptyParts).size());
    }
    std::printf("shown_ms=%.1f peak_kb=%ld children=%d\n", static_cast<double>(now - t0) / 1e6, peakKb, children);
    std::fflush(stdout);
}
