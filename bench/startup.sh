#!/usr/bin/env bash
# Launch to main window shown: median time and peak memory of the real program, beside a bare Qt window with
# the same kinds of widgets, measured in the same run. Usage: bench/startup.sh [runs]  (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
source bench/probes.sh

measure() { # prints "ms kb children" per run; a run that never showed its window ends the bench
    local probe=$1 line output
    for run in $(seq "$runs"); do
        output=$(VELMORA_BENCH_T0=$(date +%s%N) "$work/program/$probe" 2>/dev/null)
        grep '^libraries at shown:' <<<"$output" >"$work/$probe.libraries" || true
        line=$(sed -n 's/^shown_ms=\([0-9.]*\) peak_kb=\([0-9]*\) children=\([0-9]*\)$/\1 \2 \3/p' <<<"$output")
        if [ -z "$line" ]; then
            echo "startup.sh: $probe run $run ended without showing its window; no figures" >&2
            exit 1
        fi
        echo "$line"
    done
}
median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

printf '%-22s %12s %14s %16s   (%s runs, platform %s)\n' probe "median ms" "median peak MB" "child processes" "$runs" "$QT_QPA_PLATFORM"
for probe in bare_window_probe velmora_startup_probe; do
    results=$(measure "$probe")
    ms=$(cut -d' ' -f1 <<<"$results" | median)
    kb=$(cut -d' ' -f2 <<<"$results" | median)
    children=$(cut -d' ' -f3 <<<"$results" | sort -n | tail -n 1)
    printf '%-22s %12.1f %14.1f %16s\n' "$probe" "$ms" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$children"
done
# The heavy libraries belong to the plug-ins, loaded on first use: none of them is mapped at shown.
for probe in bare_window_probe velmora_startup_probe; do
    printf '%-22s %s\n' "$probe" "$(cat "$work/$probe.libraries")"
done
