#!/usr/bin/env bash
# Installs, from Debian's packages, everything Velmora needs to build, run and test.
# Idempotent: when every package is already there it asks apt nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    qt6-webengine-dev qt6-multimedia-dev libqt6multimedia6
    libcurl4-openssl-dev libbenchmark-dev
    fonts-arphic-uming fonts-noto-cjk
    xvfb xauth dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
