#!/usr/bin/env bash
# Makes the picture of docs/frei0r.md with ffmpeg and one of the Trovix frei0r plug-ins:
# the test card on the left, the same frame through trovix_squarerootplasma on the
# right, at 3 s.
#   scripts/frei0r-picture.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/frei0r/plasma.png
mkdir -p "$(dirname "$out")"
FREI0R_PATH=$build/lib/frei0r-1 ffmpeg -nostdin -hide_banner -loglevel error \
  -loop 1 -framerate 25 -i "$root/examples/pictures/testcard.png" \
  -filter_complex "[0]scale=256:192,format=rgba,split[a][b];[b]frei0r=filter_name=trovix_squarerootplasma[c];[a][c]hstack" \
  -ss 3 -frames:v 1 -y "$out"
echo "picture in ${out#$root/}"
