#!/bin/bash
# Trovix against FFmpeg on the same per-pixel work, side by side.
#
#   bench/peers/run.sh [BUILD_DIR] [RUNS] [CASES]
#
# BUILD_DIR: a Release build (default build-perf) holding bin/trovix, bin/addons and
# bin/bench_native_gradient. RUNS: timed runs per side and case (default 3), taken in
# turn (trovix, ffmpeg, trovix, ...) so that a change of the machine's load hits both.
# CASES: an extended regular expression; only the cases whose names match are timed
# (default: all), e.g. 'radial gradient$|cross fade'.
# Every case renders 100 frames of 640x480 and writes nothing (trovix --output null,
# ffmpeg -f null -); the time is the wall time of the whole command, start-up included.
# Printed: the median time of each side and the ratio FFmpeg time / trovix time, at one
# thread and at all cores; then the native loop, the gradient's scaling over threads, and
# a check that trovix frames are the same at every thread count (PNG frames compared byte
# for byte).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
runs=${2:-3}
only=${3:-.}
cores=$(nproc)
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" # scenes name pictures relative to the repository

frames=100
size=640x480
fps=25
to=$(awk "BEGIN {print $frames / $fps}")
source_color="-f lavfi -i color=black:s=$size:r=$fps"

for scene in "$here"/*.json; do
  "$trovix" import "$scene" "$work/$(basename "$scene" .json).demo" > /dev/null
done

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk "BEGIN {printf \"%.4f\", $end - $start}"
}
median() { tr ' ' '\n' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

trovix_run() { # scene jobs
  "$trovix" render "$work/$1.demo" --output null --jobs "$2" --size $size --fps $fps --from 0 --to "$to"
}
ffmpeg_run() { # threads inputs... -- filter
  local threads=$1
  shift
  local inputs=()
  while [[ $1 != -- ]]; do inputs+=("$1"); shift; done
  shift
  ffmpeg -nostdin -hide_banner -loglevel error "${inputs[@]}" -filter_complex "$1" \
    -filter_complex_threads "$threads" -threads "$threads" -frames:v $frames -f null -
}

# case name, trovix scene, ffmpeg inputs -- filter
declare -A filters inputs scenes
names=()
add_case() { names+=("$1"); scenes[$1]=$2; inputs[$1]=$3; filters[$1]=$4; }
add_case "radial gradient" gradient "$source_color" \
  "format=gray,geq=lum='255*min(1\,hypot(X/W-0.5\,Y/H-0.5)/0.7)'"
add_case "radial gradient, 16 layers" gradient16 "$source_color" \
  "format=gray,geq=lum='255*min(1\,hypot(X/W-0.5\,Y/H-0.5)/0.7)'"
add_case "formula cross fade" crossfade \
  "-f lavfi -i color=0xE6731A:s=$size:r=$fps -f lavfi -i color=0x1A4DCC:s=$size:r=$fps" \
  "[0][1]blend=all_expr='A+(B-A)*(0.5+0.5*sin(T*2*PI))'"
add_case "zoom over a picture" zoom "-loop 1 -framerate $fps -i examples/pictures/testcard.png" \
  "zoompan=z='1+on/$frames':d=1:s=$size:fps=$fps"
add_case "noise" noise "-f lavfi -i color=gray:s=$size:r=$fps" "noise=alls=40:allf=t"
add_case "motion blur" motionblur "$source_color" \
  "geq=lum='255*min(1\,hypot(X/W-0.5-0.3*sin(T*2*PI)\,Y/H-0.5)/0.7)',tmix=frames=10"

printf "%-28s %7s %10s %10s %8s\n" case threads "trovix s" "ffmpeg s" ratio
for name in "${names[@]}"; do
  [[ $name =~ $only ]] || continue
  for threads in 1 "$cores"; do
    t_times=() f_times=()
    for ((r = 0; r < runs; r++)); do
      t_times+=("$(seconds trovix_run "${scenes[$name]}" "$threads")")
      # shellcheck disable=SC2086
      f_times+=("$(seconds ffmpeg_run "$threads" ${inputs[$name]} -- "${filters[$name]}")")
    done
    t=$(echo "${t_times[*]}" | median)
    f=$(echo "${f_times[*]}" | median)
    printf "%-28s %7s %10.3f %10.3f %8.2f\n" "$name" "$threads" "$t" "$f" "$(awk "BEGIN {print $f / $t}")"
  done
done

# What the sources alone cost FFmpeg (the colour input and the format change).
src=$(seconds ffmpeg_run 1 $source_color -- "format=gray")
echo "ffmpeg source alone, 1 thread: ${src} s"
# What starting trovix costs (loading the add-ons), a single frame of the gradient.
one=$(seconds "$trovix" render "$work/gradient.demo" --output null --jobs 1 --size $size --fps $fps --from 0 --to 0.04)
echo "trovix start-up and one gradient frame, 1 thread: ${one} s"

echo
"$build/bin/bench_native_gradient" --frames $frames --size $size
echo -n "trovix gradient, 1 thread: "
"$trovix" render "$work/gradient.demo" --output null --jobs 1 --size $size --fps $fps --from 0 --to "$to" 2>&1 | tail -1

echo
# Scaling is measured on longer renders (2000 frames of the gradient and of the cross fade,
# 640x480; both scenes last 10 s, so the effect draws every frame), so that what every run
# costs once (start-up, the first touch of the frame buffers) does not hide the rendering.
# The thread counts are taken in turn; the median of the runs is printed.
counts=(1 2 4 8 "$cores")
for scene in gradient crossfade; do
  echo "scaling of $scene, 2000 frames (frames/s as trovix reports them, median of $runs runs):"
  declare -A rates=()
  for ((r = 0; r < runs; r++)); do
    for jobs in "${counts[@]}"; do
      rates[$jobs]+="$("$trovix" render "$work/$scene.demo" --output null --jobs "$jobs" --size $size \
        --fps 200 --from 0 --to 10 2>&1 | sed -n 's/.*(\([0-9.]*\) frames\/s.*/\1/p') "
    done
  done
  single=$(echo "${rates[1]}" | median)
  for jobs in "${counts[@]}"; do
    rate=$(echo "${rates[$jobs]}" | median)
    printf "  %2s threads: %8.1f frames/s  %5.2fx\n" "$jobs" "$rate" "$(awk "BEGIN {print $rate / $single}")"
  done
  unset rates
done

echo
echo "frames at every thread count (PNG, byte for byte):"
for scene in gradient gradient16 crossfade zoom motionblur; do
  status=same
  for jobs in 1 2 "$cores"; do
    mkdir -p "$work/png-$scene-$jobs"
    "$trovix" render "$work/$scene.demo" --output png -o "$work/png-$scene-$jobs" --jobs "$jobs" \
      --size 320x240 --fps 5 --from 0 --to 2 > /dev/null 2>&1
    if [[ $jobs != 1 ]] && ! diff -rq "$work/png-$scene-1" "$work/png-$scene-$jobs" > /dev/null; then
      status="DIFFERENT at $jobs threads"
    fi
  done
  echo "  $scene: $status"
done
