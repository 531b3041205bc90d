#!/usr/bin/env bash
# Builds the Debian package build-package/velmora_<version>_amd64.deb and checks it: the program, its
# plug-ins, its data, the menu entry and the icons are in it, and the menu entry passes desktop-file-validate.
# Its dependencies are computed from the program and its plug-in libraries by dpkg-shlibdeps. Install it with
#   sudo apt install ./build-package/velmora_*_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/ensure-packages.sh dpkg-dev file desktop-file-utils

out=build-package
if [ ! -f "$out/build.ninja" ]; then
    # Only the program is built for the package; the tests and benchmarks stay out of it.
    cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
fi
cmake --build "$out" --target velmora
rm -f "$out"/velmora_*.deb
(cd "$out" && cpack -G DEB)
deb=$(ls "$out"/velmora_*_amd64.deb)

echo "Checking $deb"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
required=(
    ./usr/bin/velmora
    ./usr/lib/x86_64-linux-gnu/velmora/libvelmora_webengine.so ./usr/lib/x86_64-linux-gnu/velmora/libvelmora_sound.so
    ./usr/lib/x86_64-linux-gnu/velmora/libvelmora_http.so
    ./usr/share/velmora/Plugins/ChinaEarthquakeMap/MB.htm
    "./usr/share/velmora/Plugins/weather/中国天气查询/Index.htm"
    "./usr/share/velmora/Plugins/weather/中国卫星云图/Index.htm"
    ./usr/share/velmora/Sound/BaoJing.WAV ./usr/share/velmora/Sound/YuYin_1.wav ./usr/share/velmora/Sound/YuYin_2.wav
    ./usr/share/velmora/Sound/YuYin_3.wav ./usr/share/velmora/Sound/YuYin_BaoJing.wav
    ./usr/share/velmora/Sound/YuYin_Info.wav
    ./usr/share/applications/velmora.desktop
)
for size in 16 22 24 32 48 64 128 256; do
    required+=("./usr/share/icons/hicolor/${size}x${size}/apps/velmora.png")
done
missing=0
for file in "${required[@]}"; do
    if ! grep -qxF -- "$file" <<<"$listing"; then
        echo "missing from the package: $file" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ]

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/velmora.desktop"
[ -z "$(find "$unpacked" -type l)" ] # no links: the program finds its plug-ins and data from its own place

dpkg-deb -f "$deb" Package Version Architecture Depends Recommends
echo "OK: $deb"
