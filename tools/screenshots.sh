#!/usr/bin/env bash
# Pictures of every tab of the main window under Xvfb, for a look by eye (not committed). The program is
# tests/screenshots/tab_screenshots.cpp: it drives the window through the tests' GUI fixture.
# Usage: tools/screenshots.sh [output folder]   (default /tmp/velmora-screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/velmora-screenshots}
scripts/build.sh >/dev/null
cmake --build build --target velmora_tab_screenshots >/dev/null
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/velmora_tab_screenshots "$out"
