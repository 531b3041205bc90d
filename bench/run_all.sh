#!/usr/bin/env bash
# Every benchmark in one go, each printing its figures beside the baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
cmake --build build --target benches >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
quiet() { "$@" 2> >(grep -v -E 'XDG_RUNTIME_DIR|Sandboxing|qt.webengine|^\s*\*|^$' >&2); }

echo "== Start-up: launch to window shown, beside a bare Qt window"
bench/startup.sh 9
echo
echo "== First use: the one-time cost of the first download, alarm sound and browser view"
bench/first_use.sh 5
echo
echo "== Idle while hidden: CPU time and wake-ups a minute, beside a bare window with the same clock"
bench/idle.sh 60
echo
echo "== Memory after an hour of monitoring (simulated at speed), beside the memory after start-up"
quiet build/bench/velmora_memory_bench
echo
echo "== Station refresh cycle, beside a plain download of the same map"
quiet build/bench/velmora_refresh_bench
echo
echo "== Replay: list fill and sort; a frame decoded and shown, beside a plain decode"
quiet build/bench/velmora_replay_bench
echo
echo "== Rings of a change: two maps compared and the rings drawn, beside a decode; a replay frame with and without"
quiet build/bench/velmora_change_regions_bench
echo
echo "== Quick-report reduction on 1 MB and 10 MB pages"
build/bench/velmora_page_reduction_bench
echo
echo "== Drawn station maps: 2,000 quakes drawn and written, beside decoding one 1000x500 GIF"
quiet build/bench/velmora_quake_maps_bench
echo
echo "== Event catalogue: a month feed read and a second source merged, beside a plain JSON parse; the 24-hour query"
build/bench/velmora_feeds_bench
echo
echo "== Live quakes: list and map for 30,000 quakes, a filter change, beside a plain QStandardItemModel"
quiet build/bench/velmora_live_bench
