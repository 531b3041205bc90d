# Sourced first by the benches that measure on more than one platform. Without VELMORA_BENCH_PLATFORM it runs
# the bench again on each of VELMORA_BENCH_PLATFORMS (default "offscreen xcb"; xcb under Xvfb) and ends;
# with it, the bench goes on, on that platform.
if [ -z "${VELMORA_BENCH_PLATFORM:-}" ]; then
    for platform in ${VELMORA_BENCH_PLATFORMS:-offscreen xcb}; do
        if [ "$platform" = xcb ]; then
            VELMORA_BENCH_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
        else
            VELMORA_BENCH_PLATFORM=$platform "$0" "$@"
        fi
    done
    exit
fi
export QT_QPA_PLATFORM=$VELMORA_BENCH_PLATFORM
