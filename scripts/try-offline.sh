#!/usr/bin/env bash
# Try Velmora without internet: installs and builds as run.sh does, starts the local stand-in for the remote
# services (tools/sim) with a hosts.ini beside the program that points Velmora at it, and starts Velmora.
# The stand-in's maps, quick-report list and feeds change every 30 seconds; tick "开启监控" on a station tab
# and watch the log tab. Closing Velmora stops the stand-in and removes the hosts.ini.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build/velmora_sim --hosts-ini build/hosts.ini --change-every "${VELMORA_SIM_CHANGE_EVERY:-30}" </dev/null &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f build/hosts.ini' EXIT
for _ in $(seq 50); do [ -s build/hosts.ini ] && break; sleep 0.1; done
build/velmora
