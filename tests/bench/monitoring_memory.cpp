// Memory over hours of monitoring, simulated at speed: all four channels monitored against the local
// stand-in, whose maps and list change every simulated minute. Prints the resident memory right after
// start-up (the baseline, same run), after every hour with the maps archived and the pages the quick-report
// view finished loading so far, what of it glibc's malloc holds, the memory of the whole process tree (the
// browser engine's processes included), the growth per archived map after the first hour (which starts the
// browser engine), the growth per hour once the log is at its cap, and the window's longest pause.
// Run: cmake --build build --target velmora_memory_bench &&
//      QT_QPA_PLATFORM=offscreen build/bench/velmora_memory_bench [hours, default 1] [--stations-only]
//      [--log-cap=LINES] [--hour-seconds=SECONDS]
// --stations-only leaves the quick reports, and with them the browser engine, unmonitored. --log-cap gives
// the monitor log a smaller cap than its 10,000 lines, so that it stops growing within the first hours.
// --hour-seconds (default 3.6) slows the simulated clock: the browser engine's renderer keeps real time.
#include "ProcStatus.h"
#include "SimulatedServices.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/HostSettings.h"
#include "support/GuiFixture.h"
#include "ui/LazyWebView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>
#include <vector>

using namespace velmora;

namespace {
// -1 when the figure cannot be read.
long smapsRollupKilobytes(int pid, const char* field) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\n") + QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+)"))
            .match(QString::fromLatin1(rollup.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// This process and all its descendants (the browser engine's zygote, renderer and utility processes).
QList<int> processTree() {
    QMultiHash<int, int> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll(); // pid (name) state ppid ...
        const QList<QByteArray> after = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            children.insert(after[1].toInt(), pid);
    }
    QList<int> tree{int(::getpid())};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree[i]);
    return tree;
}

struct Sample {
    long resident = 0;    // kB, this process
    long mallocHeld = 0;  // kB, what glibc's malloc holds from the system (all arenas, mmapped blocks)
    long mallocUsed = 0;  // kB, of that in use
    long treePss = 0;     // kB, this process and the browser engine's processes, shared pages split
    long treePrivate = 0; // kB, the same processes' pages of their own (PSS also moves with other programs)
    // kB, the same processes' anonymous and shared-memory pages, each counted once within the tree: no file
    // pages, nothing of other programs, and no swing when the renderer maps or unmaps a buffer it shares
    // with this process (which moves that buffer between shared and private).
    long treeOwn = 0;
    int processes = 0;
};

Sample sample() {
    Sample s;
    s.resident = statusKilobytes("VmRSS");
    const struct mallinfo2 heap = mallinfo2();
    s.mallocHeld = long((heap.arena + heap.hblkhd) / 1024);
    s.mallocUsed = long((heap.uordblks + heap.hblkhd) / 1024);
    const QList<int> tree = processTree();
    for (int pid : tree) {
        const long pss = smapsRollupKilobytes(pid, "Pss"), clean = smapsRollupKilobytes(pid, "Private_Clean"),
                   dirty = smapsRollupKilobytes(pid, "Private_Dirty"), anon = smapsRollupKilobytes(pid, "Pss_Anon"),
                   shmem = smapsRollupKilobytes(pid, "Pss_Shmem");
        // A child that ended between the listing and the reading has no figures; this process always has.
        if (pid == int(::getpid()) && (pss < 0 || clean < 0 || dirty < 0 || anon < 0 || shmem < 0)) {
            std::fprintf(stderr, "FAILED: cannot read /proc/%d/smaps_rollup\n", pid);
            std::exit(2);
        }
        s.treePss += std::max(pss, 0L);
        s.treePrivate += std::max(clean, 0L) + std::max(dirty, 0L);
        s.treeOwn += std::max(anon, 0L) + std::max(shmem, 0L);
    }
    s.processes = int(tree.size());
    return s;
}

int archivedMaps(const test::TestEnvironment& env) {
    int count = 0;
    for (int station = 1; station <= 3; ++station) {
        QDirIterator files(env.path(QStringLiteral("temp/%1").arg(station)), QDir::Files, QDirIterator::Subdirectories);
        for (; files.hasNext(); files.next())
            ++count;
    }
    return count;
}

// Runs an event loop, as the program's own does: objects given to deleteLater (finished transfers, closed
// notes) go only when a loop returns to them, never from processEvents called outside one, so polling
// here would keep every one of them and count them as the program's growth.
constexpr int flatKilobytesPerHour = 50;
// The renderer's memory swings by tens of MB between readings as it collects its garbage; the lowest of a few
// readings an hour is the floor a leak would raise.
constexpr int treeReadingsPerHour = 6;

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool stationsOnly = arguments.contains(QStringLiteral("--stations-only"));
    const int hours = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 1;
    int logCap = 0;
    double hourSeconds = 3.6;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--log-cap=")))
            logCap = argument.section(u'=', 1).toInt();
        if (argument.startsWith(QStringLiteral("--hour-seconds=")))
            hourSeconds = std::max(0.5, argument.section(u'=', 1).toDouble());
    }
    test::GuiFixture gui; // sounds and balloons recorded, not played
    const test::TestEnvironment& env = gui.env;
    sim::SimulatedServices services;
    HostSettings::applyIni(services.hostsIni());
    const double scale = hourSeconds / 3600;
    Clock::setTimeScaleForTests(scale);
    Clock::setRunningClockForTests(QDateTime(QDate(2026, 12, 16), QTime(9, 0)));

    gui.start();
    auto* log = gui.find<QPlainTextEdit>(QStringLiteral("Memo_MonitorLog"));
    if (logCap > 0) // reaches the log's cap within the first hours, to tell the log from the rest
        log->setMaximumBlockCount(logCap);
    runFor(500);
    const Sample baseline = sample();

    const test::MonitorTab stations[3] = {gui.station(1), gui.station(2), gui.station(3)};
    const test::MonitorTab info = gui.quickReports();
    stations[0].period->setCurrentText(QStringLiteral("3"));
    for (const test::MonitorTab& station : stations)
        station.monitor->setChecked(true);
    if (!stationsOnly)
        info.monitor->setChecked(true);
    services.startChanging(static_cast<int>(60'000 * scale)); // a change every simulated minute
    // Pages the quick-report view finished loading. A view whose loads never finish (each refresh superseding
    // the last, as when this thread was starved) measures a queue of abandoned work, not monitoring.
    int pagesLoaded = 0;
    QObject::connect(gui.find<LazyWebView>(QStringLiteral("WebBrowser_Info")), &LazyWebView::loadFinished,
                     &gui.window(), [&](bool ok) { pagesLoaded += ok ? 1 : 0; });
    // The window's responsiveness: the longest gap between ticks of a 20 ms timer.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, &gui.window(),
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    pulse.start(20);
    const int hourMs = static_cast<int>(3'600'000 * scale);

    // rest: resident memory that glibc's malloc does not hold (the browser engine's own allocators, code,
    // graphics buffers); tree: this process and the browser engine's processes, the lowest of the hour.
    std::printf("hour  archived  pages  log lines  resident MB  malloc held MB  malloc used MB  rest MB  tree PSS MB  "
                "tree private MB  tree own MB  processes\n");
    QList<Sample> samples;
    QList<int> archived, loaded;
    int logFullAt = -1; // index of the first sample with the log at its cap
    for (int hour = 1; hour <= hours; ++hour) {
        // This process's figures as at the hour's end, the tree's the lowest of the hour's readings.
        Sample reading;
        long lowestPss = LONG_MAX, lowestPrivate = LONG_MAX, lowestOwn = LONG_MAX;
        for (int i = 0; i < treeReadingsPerHour; ++i) {
            runFor(hourMs / treeReadingsPerHour);
            // What the fixture recorded is the bench's, not the program's: dropped before each reading.
            gui.events.clear();
            gui.sounds.played.clear();
            gui.balloons.clear();
            reading = sample();
            lowestPss = std::min(lowestPss, reading.treePss);
            lowestPrivate = std::min(lowestPrivate, reading.treePrivate);
            lowestOwn = std::min(lowestOwn, reading.treeOwn);
        }
        reading.treePss = lowestPss;
        reading.treePrivate = lowestPrivate;
        reading.treeOwn = lowestOwn;
        samples += reading;
        archived += archivedMaps(env);
        loaded += pagesLoaded;
        const Sample& s = samples.last();
        if (logFullAt < 0 && log->blockCount() >= log->maximumBlockCount())
            logFullAt = hour - 1;
        std::printf("%4d  %8d  %5d  %9d  %11.1f  %14.1f  %14.1f  %7.1f  %11.1f  %15.1f  %11.1f  %9d\n", hour,
                    archived.last(), loaded.last(), log->blockCount(), s.resident / 1024.0, s.mallocHeld / 1024.0,
                    s.mallocUsed / 1024.0, (s.resident - s.mallocHeld) / 1024.0, s.treePss / 1024.0,
                    s.treePrivate / 1024.0, s.treeOwn / 1024.0, s.processes);
        std::fflush(stdout);
    }
    for (const test::MonitorTab& station : stations)
        station.monitor->setChecked(false);
    info.monitor->setChecked(false);

    const Sample& first = samples.first();
    const Sample& last = samples.last();
    std::printf("simulated hours: %d, %d changes served\n", hours, services.version() - 1);
    std::printf("resident after start-up (baseline)  %8.1f MB  (tree PSS %.1f MB)\n", baseline.resident / 1024.0,
                baseline.treePss / 1024.0);
    std::printf("resident after the first hour       %8.1f MB  (tree PSS %.1f MB)\n", first.resident / 1024.0,
                first.treePss / 1024.0);
    std::printf("resident at the end                 %8.1f MB  (tree PSS %.1f MB)\n", last.resident / 1024.0,
                last.treePss / 1024.0);
    if (hours > 1)
        std::printf("growth per archived map after the first hour  %6.2f kB\n",
                    double(last.resident - first.resident) / std::max(1, archived.last() - archived.first()));
    // Levelling off: the growth per hour once the log is at its cap (or over the run's second half), when
    // nothing but caches and the allocator's free lists should move any more (three measures below; the
    // verdict on the one that a few odd hours cannot move).
    // Never from the first hour, which starts the browser engine.
    const int from = logFullAt >= 0 ? std::max(logFullAt, 1) : hours / 2;
    bool flat = true;
    if (hours - from >= 4) {
        if (!stationsOnly && loaded.last() == loaded[from]) {
            std::fprintf(stderr, "FAILED: the quick-report view finished no page after hour %d\n", from + 1);
            return 2;
        }
        const auto slope = [&](long Sample::*field) {
            const QList<Sample> span = samples.mid(from);
            double meanX = 0, meanY = 0;
            for (qsizetype i = 0; i < span.size(); ++i) {
                meanX += double(i) / span.size();
                meanY += double(span[i].*field) / span.size();
            }
            double covariance = 0, variance = 0;
            for (qsizetype i = 0; i < span.size(); ++i) {
                covariance += (i - meanX) * (span[i].*field - meanY);
                variance += (i - meanX) * (i - meanX);
            }
            return covariance / variance;
        };
        std::printf("growth per hour over hours %d to %d%s: resident %.0f kB, malloc used %.0f kB, tree private "
                    "%.0f kB, tree own %.0f kB, tree PSS %.0f kB\n",
                    from + 1, hours, logFullAt >= 0 ? " (log at its cap)" : "", slope(&Sample::resident),
                    slope(&Sample::mallocUsed), slope(&Sample::treePrivate), slope(&Sample::treeOwn),
                    slope(&Sample::treePss));
        // The target: once the log is full, the tree's private memory flat within 50 kB an hour. It swings by
        // megabytes between hours as buffers shared between this process and the renderer are mapped and
        // unmapped, sometimes toggling between two levels, sometimes dipping for one hour; a least-squares
        // slope follows where the swings happen to fall, and the lowest hour of each half follows a single
        // dip. The verdict is on the median of the slopes between every two hours (Theil and Sen), which no
        // minority of such hours moves, while a leak moves every one of them.
        const auto medianSlope = [&](long Sample::*field) {
            const QList<Sample> span = samples.mid(from);
            std::vector<double> slopes;
            for (qsizetype i = 0; i < span.size(); ++i)
                for (qsizetype j = i + 1; j < span.size(); ++j)
                    slopes.push_back(double(span[j].*field - span[i].*field) / double(j - i));
            std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
            const double upper = slopes[slopes.size() / 2];
            if (slopes.size() % 2)
                return upper;
            return (upper + *std::max_element(slopes.begin(), slopes.begin() + slopes.size() / 2)) / 2;
        };
        const auto floorGrowth = [&](long Sample::*field) {
            const QList<Sample> span = samples.mid(from);
            const qsizetype half = span.size() / 2;
            const auto lowest = [&](qsizetype begin, qsizetype end) {
                long least = LONG_MAX;
                for (qsizetype i = begin; i < end; ++i)
                    least = std::min(least, span[i].*field);
                return least;
            };
            return double(lowest(half, span.size()) - lowest(0, half)) / (double(span.size()) / 2);
        };
        std::printf("growth per hour of the floor (lowest hour of each half): resident %.0f kB, tree private %.0f kB, "
                    "tree own %.0f kB\n",
                    floorGrowth(&Sample::resident), floorGrowth(&Sample::treePrivate), floorGrowth(&Sample::treeOwn));
        std::printf("median growth per hour between any two hours: resident %.0f kB, tree private %.0f kB, "
                    "tree own %.0f kB\n",
                    medianSlope(&Sample::resident), medianSlope(&Sample::treePrivate), medianSlope(&Sample::treeOwn));
        if (logFullAt >= 0) {
            flat = medianSlope(&Sample::treePrivate) <= flatKilobytesPerHour &&
                   medianSlope(&Sample::treeOwn) <= flatKilobytesPerHour;
            std::printf("tree private and tree own %s within %d kB an hour once the log is at its cap\n",
                        flat ? "flat" : "NOT flat", flatKilobytesPerHour);
        }
    } else if (hours >= 4) {
        std::fprintf(stderr, "FAILED: the log reached its cap too late to measure a slope (at hour %d of %d); give "
                             "more hours or a smaller --log-cap\n", from + 1, hours);
        return 2;
    }
    std::printf("peak resident                       %8.1f MB\n", statusKilobytes("VmHWM") / 1024.0);
    std::printf("longest pause of the window         %8lld ms\n", static_cast<long long>(longestGap));
    return flat ? 0 : 1;
}
