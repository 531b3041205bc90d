#!/usr/bin/env bash
# Installs what Velmora needs, builds it and runs the whole test suite (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cmake --build build --target benches # built, not run: their figures come from bench/run_all.sh
ctest --test-dir build --output-on-failure --timeout 600 -j "$(nproc)"
