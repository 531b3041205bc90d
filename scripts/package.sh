#!/usr/bin/env bash
# Builds the Debian package build-package/velmora_<version>_amd64.deb and checks it: Debian's checker lintian
# finds no error and no warning (one that cannot be fixed would go, with its reason, into an override file
# installed as usr/share/lintian/overrides/velmora), the AppStream metadata and the menu entry validate, and
# the install test installs the package into a scratch root, runs it there as an ordinary user from a
# read-only tree, and removes it again.
# Its dependencies are what dpkg-shlibdeps finds for the program and its plug-ins, plus what Qt loads by
# name (CMakeLists.txt). Install it with
#   sudo apt install ./build-package/velmora_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/ensure-packages.sh dpkg-dev file desktop-file-utils lintian appstream fakeroot

out=build-package
# Debian's build flags, hardening included (lintian checks for it). Passed at every run: unchanged, they
# cost nothing; changed, they rebuild what they touch.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
# The program and what the install test needs; the other tests and the benchmarks stay out.
cmake --build "$out" --target velmora test_install
rm -f "$out"/velmora_*.deb
(cd "$out" && cpack -G DEB)
deb=$(ls "$out"/velmora_*_amd64.deb)

echo "Checking $deb"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/velmora.desktop"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

# Errors and warnings fail; overridden tags, if any, are listed.
lintian --fail-on error,warning --show-overrides "$deb"
echo "lintian: no error, no warning left"

VELMORA_DEB="$PWD/$deb" ctest --test-dir "$out" -R '^test_install$' --output-on-failure

dpkg-deb -f "$deb" Package Version Architecture Maintainer Depends Recommends
echo "OK: $deb"
