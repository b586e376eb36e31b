#!/bin/bash
# Instructions per pixel of every effect on one thread, counted by valgrind's callgrind:
# each effect at its defaults on layer 2 over a Fill gradiant circle (layer 1) and a One
# color (layer 0), layer numbers 0 and 1 (Draw bitmap shows examples/pictures/
# testcard.png); a render of three 320x240 frames minus a render of one, divided by the
# pixels of two frames. The first line is the two layers beneath alone.
#
#   bench/effects/instructions.sh [BUILD_DIR] [EFFECTS] [colours]
#
# BUILD_DIR: a Release build (default build-perf). EFFECTS: an extended regular
# expression of effect names (default: all). With "colours", layer 1 is a One color too:
# every layer beneath is of one colour, the case that runs of one colour answer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
only=${2:-.}
beneath=${3:-gradient}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"

collected() { # document frames
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$trovix" render "$1" --output null --jobs 1 \
    --size 320x240 --fps 10 --from 1 --to "$(awk "BEGIN {print 1 + $2 / 10 - 0.001}")" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
per_pixel() { # document
  awk "BEGIN {printf \"%.1f\", ($(collected "$1" 3) - $(collected "$1" 1)) / (2 * 320 * 240)}"
}

scene() { # effect parameters-json
  cat <<JSON
{ "layers": 3, "events": [
  { "layer": 0, "start": 0, "duration": 4, "effect": "One color",
    "parameters": { "FILLCOLOR": [0.2, 0.4, 0.6, 0.0] } },
  $(layer1)$1 ] }
JSON
}
layer1() {
  if [[ $beneath == colours ]]; then
    echo '{ "layer": 1, "start": 0, "duration": 4, "effect": "One color", "parameters": { "FILLCOLOR": [0.9, 0.5, 0.1, 0.25] } }'
  else
    echo '{ "layer": 1, "start": 0, "duration": 4, "effect": "Fill gradiant circle", "parameters": { "X": "0.3+0.1*x", "RADIANCE": "0.5" } }'
  fi
}
scene "" > "$work/beneath.json"
"$trovix" import "$work/beneath.json" "$work/beneath.demo" > /dev/null
printf "%-22s %12s\n" effect "instr/pixel"
printf "%-22s %12s\n" "(the two layers beneath)" "$(per_pixel "$work/beneath.demo")"

mapfile -t effects < <("$trovix" addons | awk -F'  +' 'NR > 1 && $2 == "renderer" {print $1}')
for effect in "${effects[@]}"; do
  [[ $effect =~ $only ]] || continue
  case $effect in
  "Cross fade") parameters='"FROM": 0, "TO": 1' ;;
  "Transparicy" | "Intensivest") parameters='"LAYER1": 0, "LAYER2": 1' ;;
  "Combine") parameters='"BACKGROUND": 0, "FOREGROUND": 1' ;;
  "Recalculate alpha") parameters='"COLORLAYER": 0, "ALPHALAYER": 1' ;;
  "Dispatch") parameters='"LAYER": 1' ;;
  "Draw bitmap") parameters='"FILENAME": "examples/pictures/testcard.png"' ;;
  *) parameters='' ;;
  esac
  file=$work/${effect// /_}.json
  scene ", { \"layer\": 2, \"start\": 0, \"duration\": 4, \"effect\": \"$effect\", \"parameters\": { $parameters } }" > "$file"
  "$trovix" import "$file" "$work/effect.demo" --force > /dev/null
  printf "%-22s %12s\n" "$effect" "$(per_pixel "$work/effect.demo")"
done
