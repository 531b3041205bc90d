#!/usr/bin/env bash
# The first browser page, on xcb under Xvfb: the real program gets a click on its news tab once its window is
# shown and loads a local page in the tab's view at once; beside it, a bare program shows one QWebEngineView
# on the same page. The two alternate in one run. Prints the medians of the time from the click to the page
# drawn and of the process tree's PSS then, their paired ratios, and the machine's load.
# Usage: bench/first_page.sh [runs]  (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
VELMORA_BENCH_PLATFORMS=${VELMORA_BENCH_PLATFORMS:-xcb}
source bench/platforms.sh
source bench/probes.sh

export VELMORA_BENCH_PAGE="$work/page.htm"
# Root cannot start the engine's sandbox: both go without it, as Velmora does by itself then.
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
{
    echo '<html><head><meta charset="utf-8"><title>地震</title></head><body><h3>最新地震新闻</h3>'
    for i in $(seq 40); do echo "<p>$i. 2026年12月17日 某地发生4.$((i % 10))级地震,震源深度10千米。</p>"; done
    echo '</body></html>'
} >"$VELMORA_BENCH_PAGE"

names=(bare_webview velmora)
commands=(bare_webview_probe velmora_first_page_probe)
run_once() {
    local name=$1 command=$2 line
    line=$(HOME="$work/home" "$work/program/$command" 2>/dev/null |
        sed -n 's/^page_ms=\([0-9.]*\) tree_pss_kb=\([0-9]*\)$/\1 \2/p') || true
    keep_figures "$name" "$line" "ended without drawing its page"
    # Every run is a first use: no engine cache from the run before.
    rm -rf "$work/home/.cache" "$work/home/.local/share/Velmora" "$work/home/.local/share/bare_webview_probe"
}
alternate

printf '%-13s %16s %18s   (%s alternating runs, platform %s, load %s -> %s)\n' probe "click→page ms" \
    "tree PSS MB" "$runs" "$QT_QPA_PLATFORM" "$load_before" "$load_after"
for name in "${names[@]}"; do
    printf '%-13s %16.1f %18.1f\n' "$name" "$(cut -d' ' -f1 "$work/$name.runs" | median)" \
        "$(awk -v k="$(cut -d' ' -f2 "$work/$name.runs" | median)" 'BEGIN { print k / 1024 }')"
done
paired() {
    paste -d' ' <(cut -d' ' -f"$1" "$work/bare_webview.runs") <(cut -d' ' -f"$1" "$work/velmora.runs") |
        awk '{ printf "%.4f\n", $2 / $1 }' | median
}
printf 'paired ratio Velmora / bare web view: time %.2fx, tree PSS %.2fx\n' "$(paired 1)" "$(paired 2)"
