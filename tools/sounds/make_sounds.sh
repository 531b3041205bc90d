#!/usr/bin/env bash
# Makes the six WAV files Velmora plays: two synthesised alarm tones and four Mandarin announcements.
# Usage: tools/sounds/make_sounds.sh [output folder]   (default: the repository's Sound/ folder)
# Installs espeak-ng and sox with apt-get when missing; the output is byte-for-byte repeatable.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/../../Sound}

# Install the tools only when missing.
"$here/../../scripts/ensure-packages.sh" espeak-ng sox >/dev/null

mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=22050
# -D: no dither, -R: fixed seeds; together they make the output repeatable.
sx() { sox -D -R -V1 "$@"; }
fmt=(-r "$rate" -c 1 -b 16 -e signed-integer)

# One synthesised note: length, frequency, waveform, fade shape and fade-out length.
note() { # file seconds freq wave fadetype fadeout
    sx -n "${fmt[@]}" "$1" synth "$2" "$4" "$3" fade "$5" 0.008 "$2" "$6"
}
gap() { # file seconds
    sx -n "${fmt[@]}" "$1" trim 0 "$2"
}
# Final pass for every file: PCM 16-bit mono WAV, soft edges, peak at -3 dBFS.
finish() { # in out fadein fadeout
    sx "$1" "${fmt[@]}" -t wav "$2" fade t "$3" -0 "$4" norm -3
}

# BaoJing.WAV: station alarm, two-tone hi/lo beeps (960/770 Hz), five pairs, 2.5 s.
note "$tmp/hi.wav" 0.22 960 triangle t 0.012
note "$tmp/lo.wav" 0.22 770 triangle t 0.012
gap "$tmp/g1.wav" 0.03
parts=()
for _ in 1 2 3 4 5; do parts+=("$tmp/hi.wav" "$tmp/g1.wav" "$tmp/lo.wav" "$tmp/g1.wav"); done
sx "${parts[@]}" "$tmp/baojing.wav"
finish "$tmp/baojing.wav" "$out/BaoJing.WAV" 0.005 0.03

# YuYin_BaoJing.wav: quick-report alarm, ascending three-note chime (A5, C#6, E6) played twice, 2.5 s.
chime() { # file freq octave
    note "$tmp/f.wav" 0.36 "$2" sine t 0.34
    note "$tmp/o.wav" 0.36 "$3" sine t 0.34
    sx -m -v 0.8 "$tmp/f.wav" -v 0.2 "$tmp/o.wav" "$1"
}
chime "$tmp/c1.wav" 880 1760
chime "$tmp/c2.wav" 1108.73 2217.46
chime "$tmp/c3.wav" 1318.51 2637.02
gap "$tmp/g2.wav" 0.17
sx "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/g2.wav" \
   "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/g2.wav" "$tmp/chime.wav"
finish "$tmp/chime.wav" "$out/YuYin_BaoJing.wav" 0.005 0.05

# Announcements. The text goes in as tone-numbered pinyin through the Mandarin voice's pinyin
# variant: Debian's espeak-ng 1.51 "cmn" voice reads the pinyin of Chinese characters as English,
# and its character dictionary reads 地 in 地震 as "de".
speak() { # file pinyin
    espeak-ng -v cmn-latn-pinyin -s 150 -p 50 -w "$tmp/say.wav" "$2"
    # Cut the silence espeak-ng leaves around the phrase, then keep a short margin.
    sx "$tmp/say.wav" "$tmp/cut.wav" silence 1 0.01 0.2% reverse silence 1 0.01 0.2% reverse pad 0.05 0.15
    finish "$tmp/cut.wav" "$1" 0.02 0.08
}
speak "$out/YuYin_1.wav"    "guo2 ji4 di4 zhen4 shu4 ju4 fa1 sheng1 bian4 hua4"   # 国际地震数据发生变化
speak "$out/YuYin_2.wav"    "mei3 guo2 tai2 shu4 ju4 fa1 sheng1 bian4 hua4"       # 美国台数据发生变化
speak "$out/YuYin_3.wav"    "ou1 zhou1 tai2 shu4 ju4 fa1 sheng1 bian4 hua4"       # 欧洲台数据发生变化
speak "$out/YuYin_Info.wav" "zhong1 guo2 di4 zhen4 shu4 ju4 fa1 sheng1 bian4 hua4" # 中国地震数据发生变化

echo "Wrote 6 files to $out" >&2
