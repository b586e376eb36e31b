#!/bin/bash
# Instructions per pixel of each bench/peers scene on one thread, counted by valgrind's
# callgrind (a count does not depend on the machine's load, unlike a time): a render of
# three frames minus a render of one, divided by the pixels of two frames; beside it the
# same for the scene's native loop (bench_native), and the ratio.
#
#   bench/peers/instructions.sh [BUILD_DIR] [CASES] [SIZE]
#
# BUILD_DIR: a Release build (default build-perf). CASES: an extended regular expression
# of scene names (default: all). SIZE: WxH (default 640x480).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
only=${2:-.}
size=${3:-640x480}
pixels=$(( ${size%x*} * ${size#*x} ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" # scenes name pictures relative to the repository

collected() { # scene frames: the instructions of a whole render of that many frames from 1 s
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bin/trovix" render "$work/$1.demo" \
    --output null --jobs 1 --size "$size" --fps 25 --from 1 --to "$(awk "BEGIN {print 1 + $2 / 25 - 0.001}")" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

native() { # case frames: the instructions of the native loop over that many frames
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bin/bench_native" --case "$1" --frames "$2" \
    --size "$size" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf "%-16s %14s %14s %8s\n" scene "trovix instr/px" "native instr/px" ratio
for scene in "$here"/*.json; do
  name=$(basename "$scene" .json)
  [[ $name =~ $only ]] || continue
  "$build/bin/trovix" import "$scene" "$work/$name.demo" > /dev/null
  t=$(awk "BEGIN {print ($(collected "$name" 3) - $(collected "$name" 1)) / (2 * $pixels)}")
  if [[ ! -x $build/bin/bench_native ]]; then # an older build without the native loops
    printf "%-16s %14.1f %14s %8s\n" "$name" "$t" - -
    continue
  fi
  n=$(awk "BEGIN {print ($(native "${name%16}" 3) - $(native "${name%16}" 1)) / (2 * $pixels)}")
  printf "%-16s %14.1f %14.1f %8.2f\n" "$name" "$t" "$n" "$(awk "BEGIN {print $t / $n}")"
done
