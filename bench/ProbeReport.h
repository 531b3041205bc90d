#pragma once
// What both start-up probes print once their window is shown.
#include "ProcStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

inline void reportShown() {
    const long peakKb = statusKilobytes("VmHWM");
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
    // The libraries the plug-ins load on first use must not be mapped yet (the browser engine, sound, curl,
    // speech, SQLite, QtNetwork), nor the GL driver (which the first browser view loads) and its compiler.
    QStringList heavy;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly)) {
        static const QRegularExpression library(
            QStringLiteral("/(libQt6WebEngine\\w*|libQt6Multimedia\\w*|libcurl|libQt6TextToSpeech|libQt6Sql|libsqlite3|"
                           "libQt6Network|libQt6WebSockets|libGLX_mesa|libEGL_mesa|libLLVM[-.\\w]*|\\w+_dri)\\.so"));
        for (auto m = library.globalMatch(QString::fromLatin1(maps.readAll())); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (!heavy.contains(name))
                heavy.append(name);
        }
    }
    std::printf("libraries at shown: %s\n",
                heavy.isEmpty() ? "none of WebEngine, Multimedia, curl, speech, SQL, network, GL driver mapped"
                                : qPrintable(heavy.join(u' ') + QStringLiteral(" mapped")));
    // For a breakdown by mapping: VELMORA_BENCH_SMAPS=FILE keeps /proc/self/smaps as it was at shown.
    if (const QString keep = qEnvironmentVariable("VELMORA_BENCH_SMAPS"); !keep.isEmpty()) {
        QFile smaps(QStringLiteral("/proc/self/smaps")), copy(keep);
        if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(smaps.readAll());
    }
    std::printf("shown_ms=%.1f peak_kb=%ld children=%d\n", static_cast<double>(now - t0) / 1e6, peakKb, children);
    std::fflush(stdout);
}

// What the process has cost so far: CPU time of all its threads, and their context switches (each wake-up
// of a sleeping thread is one).
struct IdleCost {
    double cpuMs = 0;
    long switches = 0;
};

inline IdleCost idleCostSoFar() {
    IdleCost cost;
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    cost.cpuMs = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
    static const QRegularExpression switches(QStringLiteral("ctxt_switches:\\s+(\\d+)"));
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        auto matches = switches.globalMatch(QString::fromLatin1(status.readAll()));
        while (matches.hasNext())
            cost.switches += matches.next().captured(1).toLong();
    }
    return cost;
}

// With VELMORA_BENCH_IDLE_SECONDS set, the probe hides its window once shown, stays idle that long and then
// prints what the hidden window cost per minute; otherwise it reports the start-up and ends.
inline void reportShownOrIdle(QWidget* window) {
    const int idleSeconds = qEnvironmentVariableIntValue("VELMORA_BENCH_IDLE_SECONDS");
    if (idleSeconds <= 0) {
        reportShown();
        QCoreApplication::exit(0);
        return;
    }
    window->hide();
    QTimer::singleShot(1000, window, [window, idleSeconds] { // the hide settles first
        const IdleCost start = idleCostSoFar();
        QTimer::singleShot(idleSeconds * 1000, window, [start, idleSeconds] {
            const IdleCost end = idleCostSoFar();
            const double perMinute = 60.0 / idleSeconds;
            std::printf("idle_cpu_ms_per_min=%.1f wakeups_per_min=%.0f\n", (end.cpuMs - start.cpuMs) * perMinute,
                        static_cast<double>(end.switches - start.switches) * perMinute);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
}
