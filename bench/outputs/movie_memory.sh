#!/usr/bin/env bash
# What each movie format's encoder holds a pixel of the frame: the peak memory
# (VmHWM, resident) and the peak address space (VmPeak, mapped) of a render of 40 frames
# of a plasma at two sizes, the difference between them a pixel. MovieWriter's memory
# estimate (platform/media/MovieMemory.cpp) takes its figures from here.
#   bench/outputs/movie_memory.sh BUILD_DIR [SMALL_SIDE [LARGE_SIDE]]   (default 4096 6144)
# The difference holds the pictures queued for the encoder too (at most 8 + 3 at these
# sizes, 1.5 bytes a pixel in yuv420p, 4 in ProRes' and FFV1's formats, 3 in y4m's).
set -euo pipefail
build=${1:?build directory}
small=${2:-4096}
large=${3:-6144}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$trovix" new "$work/plasma.demo" >/dev/null
"$trovix" add "$work/plasma.demo" --layer 0 --at 0 --duration 2 --effect "Squareroot plasma" >/dev/null

# Renders 40 frames at SIDE x SIDE to a movie of that extension; prints "VmHWM VmPeak" in kB,
# the last that /proc told before the process ended (both only grow).
peaks()
{
  "$trovix" render "$work/plasma.demo" --output movie --size "$2x$2" --to 1.6 -o "$work/m.$1" >/dev/null 2>&1 &
  local pid=$! hwm=0 peak=0 status
  while status=$(cat "/proc/$pid/status" 2>/dev/null) && [[ $status == *VmHWM* ]]; do
    hwm=$(awk '/^VmHWM/ {print $2}' <<<"$status")
    peak=$(awk '/^VmPeak/ {print $2}' <<<"$status")
    sleep 0.05
  done
  wait "$pid"
  echo "$hwm $peak"
}

printf '%-5s %14s %14s %12s %12s\n' format "HWM small/large" "Peak small/large" "resident/px" "mapped/px"
for format in mp4 webm mov mkv avi y4m; do
  read -r hwm1 peak1 < <(peaks "$format" "$small")
  read -r hwm2 peak2 < <(peaks "$format" "$large")
  pixels=$(( large * large - small * small ))
  awk -v f="$format" -v h1="$hwm1" -v h2="$hwm2" -v p1="$peak1" -v p2="$peak2" -v n="$pixels" 'BEGIN {
    printf "%-5s %6d/%6d MB %6d/%6d MB %10.0f B %10.0f B\n", f, h1 / 1024, h2 / 1024, p1 / 1024, p2 / 1024,
      (h2 - h1) * 1024 / n, (p2 - p1) * 1024 / n }'
done
