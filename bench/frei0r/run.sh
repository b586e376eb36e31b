#!/bin/bash
# The frei0r plug-ins against trovix itself on the same documents: what a frame costs when
# FFmpeg asks trovix_document for it, and what an effect plug-in adds to FFmpeg's own work.
#
#   bench/frei0r/run.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR: a Release build (default build-perf) with bin/trovix, bin/addons and
# lib/frei0r-1. RUNS: timed runs per side and case (default 3), taken in turn.
#
# Wall time: 100 frames of 640x480 at 25 frames/s, nothing kept (trovix --output crc:
# every frame converted to 8-bit RGB, as the plug-in converts it to RGBA; ffmpeg -f null
# -), start-up included, median of the runs; on all cores, and pinned to one core
# (taskset; trovix --jobs 1, the plug-in's threads share the core).
# Instructions per frame: valgrind's callgrind counts every instruction of the command (all
# threads) for 5 and for 25 frames of 320x240; the difference divided by 20 is what a
# frame costs, without the start-up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
runs=${2:-3}
trovix=$build/bin/trovix
export FREI0R_PATH=$build/lib/frei0r-1 TROVIX_ADDON_PATH=$build/bin/addons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" # scenes name pictures relative to the repository

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk "BEGIN {printf \"%.4f\", $end - $start}"
}
median() { tr ' ' '\n' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
collected() { # the instructions callgrind counts for a command
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
per_frame() { # command builder, its arguments: instructions of a frame, in thousands
  local few many
  few=$(collected $("$1" 5 320x240 "${@:2}"))
  many=$(collected $("$1" 25 320x240 "${@:2}"))
  awk "BEGIN {printf \"%.0f\", ($many - $few) / 20 / 1000}"
}

# Command builders: frames, size, then their own arguments; they print the command.
trovix_document() { # frames size scene jobs
  echo "$trovix render bench/peers/$3.json --output crc -o $work/crc --jobs $4 --size $2 --fps 25 --to $(awk "BEGIN {print $1 / 25}")"
}
plugin_document() { # frames size scene
  echo "ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi \
    -i frei0r_src=size=$2:framerate=25:filter_name=trovix_document:filter_params=bench/peers/$3.json -frames:v $1 -f null -"
}
test_source() { # frames size [effect]
  local graph="testsrc2=size=$2:rate=25,format=rgba"
  [[ -n ${3:-} ]] && graph+=",frei0r=filter_name=trovix_$3"
  echo "ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -f lavfi -i $graph -frames:v $1 -f null -"
}

printf "%-12s %-5s %10s %10s %16s %16s\n" document cores "trovix s" "plug-in s" "trovix kinstr/f" "plug-in kinstr/f"
for scene in gradient crossfade zoom motionblur; do
  for pin in all one; do
    prefix="" jobs=$(nproc)
    [[ $pin == one ]] && prefix="taskset -c 0" jobs=1
    t_times=() p_times=()
    for ((r = 0; r < runs; r++)); do
      # shellcheck disable=SC2046,SC2086
      t_times+=("$(seconds $prefix $(trovix_document 100 640x480 "$scene" "$jobs"))")
      # shellcheck disable=SC2046,SC2086
      p_times+=("$(seconds $prefix $(plugin_document 100 640x480 "$scene"))")
    done
    t_instr="" p_instr=""
    if [[ $pin == one ]]; then
      t_instr=$(per_frame trovix_document "$scene" 1)
      p_instr=$(per_frame plugin_document "$scene")
    fi
    printf "%-12s %-5s %10.3f %10.3f %16s %16s\n" "$scene" "$pin" "$(echo "${t_times[*]}" | median)" \
      "$(echo "${p_times[*]}" | median)" "$t_instr" "$p_instr"
  done
done

echo
printf "%-24s %10s %16s\n" "over testsrc2" "seconds" "kinstr/frame"
for effect in "" dispatch solarize squarerootplasma motionblur; do
  times=()
  for ((r = 0; r < runs; r++)); do
    # shellcheck disable=SC2046
    times+=("$(seconds $(test_source 100 640x480 $effect))")
  done
  printf "%-24s %10.3f %16s\n" "${effect:+trovix_}${effect:-(the source alone)}" "$(echo "${times[*]}" | median)" \
    "$(per_frame test_source $effect)"
done
