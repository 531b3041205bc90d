#!/usr/bin/env bash
# Try Velmora without internet: installs and builds as run.sh does, starts the local stand-in for the remote
# services (tools/sim) with a hosts.ini beside the program that points Velmora at it (CENC at both of its
# sites, so that its catalogue API answers), and starts Velmora.
# The stand-in's maps, quick-report list and feeds change every 30 seconds; tick "开启监控" on a station tab
# and watch the log tab. While Velmora runs, the stand-in reads this terminal: type a command such as
# "fault /seismon/ 404" and Enter to make a service fail, "clear" to mend them all (README: Trying Velmora
# without internet). Closing Velmora stops the stand-in and removes the hosts.ini.
#   VELMORA_SIM_CHANGE_EVERY=SECONDS  how often the stand-in changes (default 30)
#   VELMORA_TRY_BUILD=FOLDER          where velmora and velmora_sim are, and the hosts.ini goes (default build)
#   VELMORA_TRY_SKIP_BUILD=1          start what is there, without installing or building
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELMORA_TRY_BUILD:-build}
if [ -z "${VELMORA_TRY_SKIP_BUILD:-}" ]; then
    scripts/install-deps.sh
    scripts/build.sh
fi
# A job started with & reads nothing (/dev/null) unless its input is named: the stand-in gets this
# terminal's, so that commands typed here reach it; Velmora reads none.
"$build/velmora_sim" --hosts-ini "$build/hosts.ini" --change-every "${VELMORA_SIM_CHANGE_EVERY:-30}" <&0 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -f "$build/hosts.ini"' EXIT
for _ in $(seq 50); do [ -s "$build/hosts.ini" ] && break; sleep 0.1; done
echo "Commands typed here go to the stand-in, one a line: fault PATH KIND | clear | advance" \
     "(e.g. fault /seismon/ 404; $build/velmora_sim --help lists the paths and kinds)."
"$build/velmora" </dev/null
