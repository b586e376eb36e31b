#!/bin/bash
# Trovix against FFmpeg and against a native loop on the same per-pixel work, side by
# side; the showcase at 1920x1080 over threads; scaling; peak memory.
#
#   bench/peers/run.sh [BUILD_DIR] [RUNS] [CASES]
#
# BUILD_DIR: a Release build (default build-perf) holding bin/trovix, bin/addons and
# bin/bench_native. RUNS: timed runs per side and case (default 3), taken in turn
# (trovix, ffmpeg, trovix, ...) so that a change of the machine's load hits both.
# CASES: an extended regular expression; only the cases whose names match are timed
# (default: all), e.g. 'radial gradient$|cross fade'.
# Every case renders 100 frames of 640x480, made and dropped (trovix --output crc: each
# frame turned into 8-bit bytes and summed; ffmpeg -f null -); the time is the wall time of
# the whole command, start-up included. One thread means pinned to one processor
# (taskset), both sides. Printed: the median time of each side and the ratio FFmpeg time /
# trovix time at one thread and at all cores; the native loop of each case (bench/native,
# the fastest code we have for the same work, making the same frames: checked here against
# trovix's checksums) on one thread against trovix's render time (start-up excluded, as
# trovix reports it), in ns a pixel; the showcase
# at 1920x1080 on 1, 2 and all threads; the scaling of the gradient and the cross fade
# over threads; the peak memory of the showcase; and a check that trovix frames are the
# same at every thread count (PNG frames compared byte for byte).
# The figures are wall-clock times: take them with nothing else running (the script
# prints the load average before and after; a run under load is to be repeated).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
runs=${2:-3}
only=${3:-.}
cores=$(nproc)
pin=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//') # the first processor this shell may use
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" # scenes name pictures relative to the repository

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
frames=100
size=640x480
fps=25
to=$(awk "BEGIN {print $frames / $fps}")
source_color="-f lavfi -i color=black:s=$size:r=$fps"
picture="-loop 1 -framerate $fps -i examples/pictures/testcard.png"
alpha="-loop 1 -framerate $fps -i examples/pictures/alpha.png"

for scene in "$here"/*.json "$root"/examples/showcase.json; do
  "$trovix" import "$scene" "$work/$(basename "$scene" .json).demo" > /dev/null
done

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk "BEGIN {printf \"%.4f\", $end - $start}"
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
rate() { sed -n 's/.*(\([0-9.]*\) frames\/s.*/\1/p'; } # frames/s as trovix reports them

pinned() { # threads command...: one thread runs on one processor
  if [[ $1 == 1 ]]; then shift; taskset -c "$pin" "$@"; else shift; "$@"; fi
}
trovix_run() { # scene jobs
  pinned "$2" "$trovix" render "$work/$1.demo" --output crc -o "$work/$1.crc" --jobs "$2" --size $size --fps $fps \
    --from 0 --to "$to"
}
ffmpeg_run() { # threads inputs... -- filter
  local threads=$1
  shift
  local inputs=()
  while [[ $1 != -- ]]; do inputs+=("$1"); shift; done
  shift
  pinned "$threads" ffmpeg -nostdin -hide_banner -loglevel error "${inputs[@]}" -filter_complex "$1" \
    -filter_complex_threads "$threads" -threads "$threads" -frames:v $frames -f null -
}

# case name, trovix scene, native case, ffmpeg inputs -- filter
declare -A filters inputs scenes natives
names=()
add_case() { names+=("$1"); scenes[$1]=$2; natives[$1]=$3; inputs[$1]=$4; filters[$1]=$5; }
gradient_lum="255*min(1\,hypot(X/W-0.5\,Y/H-0.5)/0.7)"
add_case "radial gradient" gradient gradient "$source_color" "format=gray,geq=lum='$gradient_lum'"
add_case "radial gradient, 16 layers" gradient16 gradient "$source_color" "format=gray,geq=lum='$gradient_lum'"
add_case "formula cross fade" crossfade crossfade \
  "-f lavfi -i color=0xE6731A:s=$size:r=$fps -f lavfi -i color=0x1A4DCC:s=$size:r=$fps" \
  "[0][1]blend=all_expr='A+(B-A)*(0.5+0.5*sin(T*2*PI))'"
add_case "zoom over a picture" zoom zoom "$picture" "zoompan=z='1+on/$frames':d=1:s=$size:fps=$fps"
add_case "noise" noise noise "-f lavfi -i color=gray:s=$size:r=$fps" "noise=alls=40:allf=t"
add_case "motion blur" motionblur motionblur "$source_color" \
  "geq=lum='255*min(1\,hypot(X/W-0.5-0.3*sin(T*2*PI)\,Y/H-0.5)/0.7)',tmix=frames=10"
# Squareroot plasma over the gradient: both centres at c(T), the gradient sampled at the
# distance to them, slid by T/5.
centre="(0.4*cos(T/5.5*2*PI)+0.5)"
distance="hypot(X/W-$centre\,Y/H-$centre)+T/5"
add_case "plasma" plasma plasma "$source_color" \
  "format=gray,geq=lum='255*min(1\,hypot($distance-0.5\,$distance-0.5)/0.7)'"
add_case "fade in" fadein fadein "-f lavfi -i color=0xE6731A:s=$size:r=$fps" "fade=in:0:100"
add_case "solarize" solarize solarize "$picture" \
  "scale=$size:flags=bilinear,format=rgb24,lutrgb=r='trunc(val/32)*32':g='trunc(val/32)*32':b='trunc(val/32)*32'"
add_case "scale and move over a picture" scalemove scalemove "$picture $picture" \
  "[0]scale=$size:flags=bilinear[bg];[1]scale=320x240:flags=bilinear[fg];[bg][fg]overlay=x='80+160*sin(t)':y='120*t/4'"
add_case "combine two layers" combine combine "$picture $alpha" \
  "[0]scale=$size:flags=bilinear[bg];[1]scale=$size:flags=bilinear,format=rgba[fg];[bg][fg]overlay"

printf "%-31s %7s %10s %10s %8s\n" case threads "trovix s" "ffmpeg s" ratio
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
    printf "%-31s %7s %10.3f %10.3f %8.2f\n" "$name" "$threads" "$t" "$f" "$(awk "BEGIN {print $f / $t}")"
  done
done

echo
echo "against the native loop, one thread pinned (render time, start-up excluded; median of $runs):"
printf "%-31s %14s %14s %8s %7s\n" case "native ns/px" "trovix ns/px" "ratio" frames
for name in "${names[@]}"; do
  [[ $name =~ $only ]] || continue
  n_rates=() t_rates=()
  for ((r = 0; r < runs; r++)); do
    n_rates+=("$(taskset -c "$pin" "$build/bin/bench_native" --case "${natives[$name]}" --frames $frames --size $size |
      sed -n 's/.* \([0-9.]*\) frames\/s.*/\1/p')")
    t_rates+=("$(trovix_run "${scenes[$name]}" 1 2>&1 | rate)")
  done
  n=$(echo "${n_rates[*]}" | median)
  t=$(echo "${t_rates[*]}" | median)
  # The native loop makes the same frames: its checksums against trovix's.
  "$build/bin/bench_native" --case "${natives[$name]}" --frames $frames --size $size --crc > "$work/native.crc"
  same=$(cmp -s "$work/native.crc" "$work/${scenes[$name]}.crc" && echo same || echo OTHER)
  printf "%-31s %14.2f %14.2f %8.2f %7s\n" "$name" "$(awk "BEGIN {print 1e9 / ($n * 640 * 480)}")" \
    "$(awk "BEGIN {print 1e9 / ($t * 640 * 480)}")" "$(awk "BEGIN {print $n / $t}")" "$same"
done

echo
# The showcase (examples/showcase.json, 16 s of every effect) at 1920x1080.
echo "showcase 1920x1080, 400 frames (frames/s as trovix reports them, median of $runs runs):"
declare -A show=()
show_counts=(1 2 "$cores")
for ((r = 0; r < runs; r++)); do
  for jobs in "${show_counts[@]}"; do
    show[$jobs]+="$("$trovix" render "$work/showcase.demo" --output null --jobs "$jobs" --size 1920x1080 --no-audio 2>&1 | rate) "
  done
done
single=$(echo "${show[1]}" | median)
for jobs in "${show_counts[@]}"; do
  r=$(echo "${show[$jobs]}" | median)
  printf "  %2s threads: %8.1f frames/s  %5.2fx\n" "$jobs" "$r" "$(awk "BEGIN {print $r / $single}")"
done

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
        --fps 200 --from 0 --to 10 2>&1 | rate) "
    done
  done
  single=$(echo "${rates[1]}" | median)
  for jobs in "${counts[@]}"; do
    r=$(echo "${rates[$jobs]}" | median)
    printf "  %2s threads: %8.1f frames/s  %5.2fx\n" "$jobs" "$r" "$(awk "BEGIN {print $r / $single}")"
  done
  unset rates
done

echo
echo "peak memory of the showcase at 1024x768, all threads (maximum resident set size):"
for output in null crc; do
  target=()
  [[ $output == crc ]] && target=(-o "$work/show.crc")
  /usr/bin/time -o "$work/peak" -f "%M" "$trovix" render "$work/showcase.demo" --output $output "${target[@]}" \
    --jobs "$cores" --size 1024x768 --no-audio > /dev/null 2>&1
  echo "  --output $output: $(( $(tail -1 "$work/peak") / 1024 )) MB"
done

echo
echo "frames at every thread count (PNG, byte for byte):"
for scene in gradient gradient16 crossfade zoom noise motionblur plasma fadein solarize scalemove combine; do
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
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
