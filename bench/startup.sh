#!/usr/bin/env bash
# Launch to main window shown: time and peak memory of the real program beside two bare Qt windows with the
# same kinds of widgets (one as Qt draws it by default, one with Chinese captions in the program's CJK face),
# the three alternating in one run so that all see the same machine. Runs on the offscreen platform and on
# xcb under Xvfb. Prints, for each platform, the medians, the medians of the paired ratios (each Velmora run
# against the bare runs just before it), the libraries mapped at shown, and the machine's load.
# Usage: bench/startup.sh [runs]  (default 15); VELMORA_BENCH_PLATFORMS="offscreen xcb" by default.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

source bench/platforms.sh
source bench/probes.sh

# The face the program chooses (ui/WindowLook.cpp), for the second bare window.
face=""
for family in 宋体 SimSun "Noto Serif CJK SC" "AR PL UMing CN"; do
    if fc-list ":family=$family" family | grep -q .; then face=$family; break; fi
done
names=(bare bare_cjk velmora)
commands=("bare_window_probe" "bare_window_probe --font=$face" "velmora_startup_probe")

run_once() { # appends "ms kb children" to $work/$name.runs; a run that never showed its window ends the bench
    local name=$1 command=$2 line output
    # shellcheck disable=SC2086 # the command's words
    output=$(VELMORA_BENCH_T0=$(date +%s%N) $work/program/$command 2>/dev/null)
    grep '^libraries at shown:' <<<"$output" >"$work/$name.libraries" || true
    line=$(sed -n 's/^shown_ms=\([0-9.]*\) peak_kb=\([0-9]*\) children=\([0-9]*\)$/\1 \2 \3/p' <<<"$output")
    keep_figures "$name" "$line" "ended without showing its window"
}
alternate

printf '%-10s %12s %14s %16s   (%s alternating runs, platform %s, face "%s", load %s -> %s)\n' probe "median ms" \
    "median peak MB" "child processes" "$runs" "$QT_QPA_PLATFORM" "$face" "$load_before" "$load_after"
for name in "${names[@]}"; do
    ms=$(cut -d' ' -f1 "$work/$name.runs" | median)
    kb=$(cut -d' ' -f2 "$work/$name.runs" | median)
    children=$(cut -d' ' -f3 "$work/$name.runs" | sort -n | tail -n 1)
    printf '%-10s %12.1f %14.1f %16s\n' "$name" "$ms" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$children"
done
paired() { # median of Velmora's figure over a bare window's, run by run; bare name, column
    paste -d' ' <(cut -d' ' -f"$2" "$work/$1.runs") <(cut -d' ' -f"$2" "$work/velmora.runs") |
        awk '{ printf "%.4f\n", $2 / $1 }' | median
}
for bare in bare bare_cjk; do
    printf 'paired ratio Velmora / %-8s (%s): time %.2fx, peak memory %.2fx\n' "$bare" "$QT_QPA_PLATFORM" \
        "$(paired "$bare" 1)" "$(paired "$bare" 2)"
done
# The heavy libraries belong to the plug-ins, loaded on first use, and the GL driver to the first browser
# view: none of them is mapped at shown.
for name in "${names[@]}"; do
    printf '%-10s %s\n' "$name" "$(cat "$work/$name.libraries")"
done
