#!/usr/bin/env bash
# What the program costs while it waits hidden in the tray, not monitoring: CPU time and wake-ups per minute
# of all its threads, beside a bare Qt window with the same 500 ms clock, measured in the same run.
# Usage: bench/idle.sh [seconds]  (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source bench/probes.sh
export VELMORA_BENCH_IDLE_SECONDS=$seconds

printf '%-22s %18s %16s   (%s s hidden, platform %s)\n' probe "CPU ms a minute" "wake-ups a minute" "$seconds" "$QT_QPA_PLATFORM"
for probe in bare_window_probe velmora_startup_probe; do
    line=$("$work/program/$probe" 2>/dev/null |
        sed -n 's/^idle_cpu_ms_per_min=\([0-9.]*\) wakeups_per_min=\([0-9]*\)$/\1 \2/p')
    if [ -z "$line" ]; then
        echo "idle.sh: $probe ended without its idle figures (did it show its window?)" >&2
        exit 1
    fi
    read -r cpu wakeups <<<"$line"
    printf '%-22s %18s %16s\n' "$probe" "$cpu" "$wakeups"
done
