#!/usr/bin/env bash
# Writes the click track of the "Made to the music" demo, docs/examples/click-120.ogg:
# 16 s of clicks at 120 beats a minute, beat 0 at 0 s, the first beat of each bar of four
# higher (2 kHz, the others 1 kHz), made from formulas by ffmpeg, as Opus in Ogg.
#   scripts/make-click.sh [OUTPUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/examples/click-120.ogg}

beat='mod(t,0.5)'
pitch='if(lt(mod(t,2),0.5),2000,1000)'
click="0.8*sin(2*PI*$pitch*$beat)*exp(-60*$beat)"
ffmpeg -v error -y -f lavfi -i "aevalsrc=${click//,/\\,}:s=48000:d=16" -c:a libopus -b:a 32k "$out"
echo "click track: $out"
