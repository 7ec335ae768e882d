#!/usr/bin/env bash
# Composes the game's music (music.py), renders it with fluidsynth and the General MIDI sound
# font of fluid-soundfont-gm, and encodes each loop as mono Ogg Vorbis.
# Usage: music.sh OUTDIR
set -euo pipefail
out=${1:?usage: music.sh OUTDIR}
here=$(cd "$(dirname "$0")" && pwd)
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
RATE=44100
QUALITY=0 # oggenc's scale: about 40 kbit/s for mono
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/python3 "$here/music.py" "$tmp" >/dev/null
for mid in "$tmp"/*.mid; do
  name=$(basename "$mid" .mid)
  seconds=$(cat "$tmp/$name.len")
  fluidsynth -q -n -i -R 1 -C 0 -g 0.6 -r $RATE -T wav -O float -F "$tmp/$name.raw.wav" \
    "$font" "$mid" >/dev/null
  # The second of the two passes: it opens with what the first left ringing, as each repeat
  # of the loop does, so the end runs into the start without a seam.
  start=$(awk -v s="$seconds" -v r=$RATE 'BEGIN { printf "%d", s * r + 0.5 }')
  sox -V1 -R -q "$tmp/$name.raw.wav" -b 16 -c 1 "$tmp/$name.wav" \
    trim "${start}s" "${start}s" remix - gain -n -1.5
  oggenc -Q -q $QUALITY --serial 1 -o "$out/$name.ogg" "$tmp/$name.wav"
done
