#!/usr/bin/env bash
# Installs, from Debian's packages, everything Velmora needs to build, run and test.
# Idempotent: when every package is already there it asks apt nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libxcb1-dev
    qt6-webengine-dev qt6-declarative-dev qt6-multimedia-dev libqt6multimedia6
    libqt6sql6-sqlite libsqlite3-dev qt6-websockets-dev
    libcurl4-openssl-dev libbenchmark-dev libgif-dev
    fonts-arphic-uming fonts-noto-cjk
    qt6-translations-l10n
    xvfb xauth dbus-daemon trayer desktop-file-utils openbox x11-utils locales
    openssl
    qt6-speech-dev libqt6texttospeech6 qt6-speech-speechd-plugin speech-dispatcher espeak-ng
)

exec "$(dirname "$0")/ensure-packages.sh" "${packages[@]}"
