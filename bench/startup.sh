#!/usr/bin/env bash
# Launch to main window shown: time and peak memory of the real program beside a bare Qt window with the same
# kinds of widgets, the two alternating in one run so that both see the same machine. Prints the medians and
# the medians of the paired ratios (each Velmora run against the bare run just before it).
# Usage: bench/startup.sh [runs]  (default 15)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
source bench/probes.sh
probes=(bare_window_probe velmora_startup_probe)

run_once() { # appends "ms kb children" to $work/$probe.runs; a run that never showed its window ends the bench
    local probe=$1 line output
    output=$(VELMORA_BENCH_T0=$(date +%s%N) "$work/program/$probe" 2>/dev/null)
    grep '^libraries at shown:' <<<"$output" >"$work/$probe.libraries" || true
    line=$(sed -n 's/^shown_ms=\([0-9.]*\) peak_kb=\([0-9]*\) children=\([0-9]*\)$/\1 \2 \3/p' <<<"$output")
    if [ -z "$line" ]; then
        echo "startup.sh: $probe ended without showing its window; no figures" >&2
        exit 1
    fi
    echo "$line" >>"$work/$probe.runs"
}
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

for run in $(seq "$runs"); do
    for probe in "${probes[@]}"; do
        run_once "$probe"
    done
done

printf '%-22s %12s %14s %16s   (%s alternating runs, platform %s)\n' probe "median ms" "median peak MB" \
    "child processes" "$runs" "$QT_QPA_PLATFORM"
for probe in "${probes[@]}"; do
    ms=$(cut -d' ' -f1 "$work/$probe.runs" | median)
    kb=$(cut -d' ' -f2 "$work/$probe.runs" | median)
    children=$(cut -d' ' -f3 "$work/$probe.runs" | sort -n | tail -n 1)
    printf '%-22s %12.1f %14.1f %16s\n' "$probe" "$ms" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$children"
done
paired() { # median of Velmora's figure over the bare window's, run by run; column $1
    paste -d' ' <(cut -d' ' -f"$1" "$work/bare_window_probe.runs") <(cut -d' ' -f"$1" "$work/velmora_startup_probe.runs") |
        awk '{ printf "%.4f\n", $2 / $1 }' | median
}
printf 'paired ratio Velmora / bare: time %.2fx, peak memory %.2fx\n' "$(paired 1)" "$(paired 2)"
# The heavy libraries belong to the plug-ins, loaded on first use: none of them is mapped at shown.
for probe in "${probes[@]}"; do
    printf '%-22s %s\n' "$probe" "$(cat "$work/$probe.libraries")"
done
