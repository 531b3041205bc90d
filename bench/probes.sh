# Sourced by the benches that run the start-up probes: builds them and copies them into a fresh folder with
# a home, a desktop and a runtime folder of their own, so that no copy already running and no real home
# can change what they measure. Sets $work (removed on exit).
# VELMORA_BENCH_NO_BUILD=1 measures the probes as last built.
if [ -z "${VELMORA_BENCH_NO_BUILD:-}" ]; then
    scripts/build.sh >/dev/null
    cmake --build build --target bench_probes >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Desktop" "$work/program"
cp build/bench/velmora_startup_probe build/bench/bare_window_probe build/bench/velmora_first_use_probe \
    build/bench/velmora_first_page_probe build/bench/bare_webview_probe build/libvelmora_*.so "$work/program/"
cp -r build/Sound "$work/program/"
# Today's sources begin a few seconds after shown: a probe that runs that long reaches only the loopback.
for key in UsgsFeed EmscFeed CencFeed CencLegacyFeed GeofonFeed SpaceWeatherFeed; do
    echo "$key=http://127.0.0.1:9"
done >"$work/program/hosts.ini"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
# Appends a run's figures to $work/NAME.runs; a run without them ends the bench. Arguments: name, figures,
# what went wrong.
keep_figures() {
    if [ -z "$2" ]; then
        echo "$(basename "$0"): $1 $3 on $QT_QPA_PLATFORM; no figures" >&2
        exit 1
    fi
    echo "$2" >>"$work/$1.runs"
}
# Runs the probes of $names (their command lines in $commands) by run_once, alternating, $runs times, and
# keeps the load average before and after.
alternate() {
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    for _ in $(seq "$runs"); do
        for i in "${!names[@]}"; do
            run_once "${names[$i]}" "${commands[$i]}"
        done
    done
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
}
