#!/usr/bin/env bash
# The one-time costs that start-up leaves to first use: the first download, alarm sound and browser view,
# each done twice in the running program once its window is shown. Prints the median of each over the runs;
# the first time less the second is what loading its plug-in library costs.
# Runs on the offscreen platform and on xcb under Xvfb, where the first browser view also loads the GL driver.
# Usage: bench/first_use.sh [runs]  (default 5); VELMORA_BENCH_PLATFORMS="offscreen xcb" by default.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
source bench/platforms.sh
source bench/probes.sh
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for run in $(seq "$runs"); do
    output=$("$work/program/velmora_first_use_probe" 2>/dev/null) || {
        echo "first_use.sh: the probe failed in run $run; no figures" >&2
        exit 1
    }
    if [ "$(grep -c '^[a-z_]* [12] ms=' <<<"$output")" -ne 6 ]; then
        echo "first_use.sh: the probe ended without its figures in run $run" >&2
        exit 1
    fi
    echo "$output" >>"$work/first_use.runs"
done
figure() { # step time field
    sed -n "s/^$1 $2 .*$3=\([-0-9.]*\).*/\1/p" "$work/first_use.runs" | median
}

printf '%-14s %10s %10s %14s %14s %14s   (%s runs, platform %s, load %s -> %s)\n' step "1st ms" "2nd ms" \
    "1st +RSS MB" "2nd +RSS MB" "1st +peak MB" "$runs" "$QT_QPA_PLATFORM" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)"
for step in download sound browser_view; do
    printf '%-14s %10.1f %10.1f %14.1f %14.1f %14.1f\n' "$step" "$(figure $step 1 ms)" "$(figure $step 2 ms)" \
        "$(awk -v k="$(figure $step 1 rss_kb)" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$(figure $step 2 rss_kb)" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$(figure $step 1 peak_kb)" 'BEGIN { print k / 1024 }')"
done
