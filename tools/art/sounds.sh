#!/usr/bin/env bash
# Synthesises the game's nine sound effects with sox (repeatable mode -R).
# Usage: sounds.sh OUTDIR
set -euo pipefail
out=${1:?usage: sounds.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
RATE=44100
S() { sox -R -q --no-show-progress "$@"; }
# one synthesised piece: name seconds synth-args... (mono, 16 bit)
piece() { local f=$1; shift; S -n -r $RATE -c 1 -b 16 "$tmp/$f.wav" synth "$@"; }

# click: a short soft tick
piece click1 0.045 sine 1500 sine 2400 fade q 0.002 0.045 0.035
S "$tmp/click1.wav" "$tmp/click.wav" gain -n -4

# coin: the classic two-step ding (B5 then E6)
piece c1 0.07 square 988 fade 0 0.07 0.01
piece c2 0.32 square 1319 fade 0 0.32 0.28
S "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/coin.wav" lowpass 6000 gain -n -8

# jump: a quick rising slide
piece up 0.22 sine 330-880 fade q 0.005 0.22 0.12
S "$tmp/up.wav" "$tmp/jump.wav" gain -n -4

# fire: a cannon pop, low thump with a burst of noise
piece f1 0.35 sine 140-45 fade q 0.002 0.35 0.3
piece f2 0.35 brownnoise fade q 0.001 0.35 0.32
S -m "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/fire.wav" lowpass 2500 gain -n -3

# death: a sad falling wobble
piece d1 0.9 square 660-110 tremolo 9 60 fade 0 0.9 0.5
S "$tmp/d1.wav" "$tmp/death.wav" lowpass 3000 gain -n -6

# finish: a bright fanfare arpeggio C5 E5 G5 C6, the last one held
n=0
for f in 523.25 659.25 783.99; do
  piece "fin$n" 0.11 triangle $f fade 0 0.11 0.02
  n=$((n + 1))
done
piece fin3 0.7 triangle 1046.5 triangle 1568 fade 0 0.7 0.55
S "$tmp/fin0.wav" "$tmp/fin1.wav" "$tmp/fin2.wav" "$tmp/fin3.wav" "$tmp/finish.wav" gain -n -4

# killMonster: a squishy "bonk" (falling square with a short noise)
piece k1 0.18 square 520-140 fade 0 0.18 0.1
piece k2 0.18 pinknoise fade 0 0.18 0.16
S -m -v 1 "$tmp/k1.wav" -v 0.4 "$tmp/k2.wav" "$tmp/kill.wav" lowpass 4000 gain -n -5

# getSkill: a sparkling rising arpeggio
n=0
for f in 784 988 1175 1568 1976; do
  piece "sk$n" 0.06 sine $f sine $(awk "BEGIN{print $f * 2}") fade 0 0.06 0.02
  n=$((n + 1))
done
piece sk5 0.3 sine 2349 fade 0 0.3 0.27
S "$tmp/sk0.wav" "$tmp/sk1.wav" "$tmp/sk2.wav" "$tmp/sk3.wav" "$tmp/sk4.wav" "$tmp/sk5.wav" "$tmp/skill.wav" gain -n -5

# checkpoint: a two-note chime (G5 then C6), bell-like
piece cp1 0.18 sine 784 sine 1568 fade 0 0.18 0.15
piece cp2 0.55 sine 1046.5 sine 2093 fade 0 0.55 0.5
S "$tmp/cp1.wav" "$tmp/cp2.wav" "$tmp/checkpoint.wav" gain -n -5

# final files: two WAV (16 bit mono) and seven MP3 (mono, 96 kbit/s), no tags
wav() { S "$tmp/$1.wav" -r 22050 -b 16 -c 1 "$out/$2" ; }
mp3() { S "$tmp/$1.wav" -r 44100 -c 1 -C 96 --comment "" "$out/$2" ; }
wav kill killMonster.wav
wav skill getSkill.wav
mp3 click click.mp3
mp3 death death.mp3
mp3 finish finish.mp3
mp3 coin coin.mp3
mp3 jump up.mp3
mp3 fire fire.mp3
mp3 checkpoint checkpoint.mp3
