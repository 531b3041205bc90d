#!/usr/bin/env bash
# Pictures of what a person sees, for a look by eye (not committed): every tab page (as opened and
# maximised), every menu, box and dialog, the enlarged map and a pop-up note, on screens of 1280x1024 and
# 1024x768, in the C and the zh_CN locale, under Xvfb with a window manager (openbox). The program is
# tests/screenshots/screenshots.cpp: it drives the window through the tests' GUI fixture.
# Usage: tools/screenshots.sh [output folder]   (default /tmp/velmora-screenshots; one folder per screen
# and locale inside it, e.g. 1024x768-zh_CN)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/velmora-screenshots}
scripts/build.sh >/dev/null
cmake --build build --target velmora_screenshots >/dev/null
# The zh_CN locale, made beside the build where the machine has not generated it (Debian's locales package
# holds its sources); the window is Chinese in either locale, Qt's own dialogs and formats are what differ.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    mkdir -p build/locales
    [ -d build/locales/zh_CN.UTF-8 ] || localedef -i zh_CN -f UTF-8 build/locales/zh_CN.UTF-8
    export LOCPATH=$PWD/build/locales
fi
locales=(C zh_CN.UTF-8)
for screen in 1280x1024 1024x768; do
    for loc in "${locales[@]}"; do
        folder="$out/$screen-${loc%%.*}"
        mkdir -p "$folder"
        LANG=$loc LC_ALL=$loc xvfb-run -a -s "-screen 0 ${screen}x24" \
            bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; "$@"; status=$?; kill $wm; exit $status' \
            screenshots build/tests/velmora_screenshots "$folder"
    done
done
