#!/usr/bin/env bash
# Frames per second of `trovix render --output null` at 640x480, on one thread and on all
# cores, for the showcase (examples/showcase.json) and a heavier scene of layered effects
# (bench/host/heavy.json); pixel requests per second are frames x 640 x 480 / time.
#   bench/host/bench_host.sh [BUILD_DIR] [REPETITIONS]
# The best of REPETITIONS runs (default 3) is reported.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
repetitions=${2:-3}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cores=$(nproc)
printf "%-10s %6s %8s %12s %16s\n" scene threads frames "frames/s" "requests/s (M)"
for scene in "$root/examples/showcase.json" "$root/bench/host/heavy.json"; do
  name=$(basename "$scene" .json)
  "$trovix" import "$scene" "$work/$name.demo" >/dev/null
  for jobs in 1 "$cores"; do
    best=0
    frames=0
    for _ in $(seq "$repetitions"); do
      line=$("$trovix" render "$work/$name.demo" --output null --size 640x480 --fps 25 --jobs "$jobs")
      # "...: rendered N frames 640x480 in S s (F frames/s, J threads)"
      frames=$(sed -E 's/.*rendered ([0-9]+) frames.*/\1/' <<<"$line")
      rate=$(sed -E 's/.*\(([0-9.]+) frames\/s.*/\1/' <<<"$line")
      best=$(awk -v a="$best" -v b="$rate" 'BEGIN { print (b > a ? b : a) }')
    done
    requests=$(awk -v f="$best" 'BEGIN { printf "%.1f", f * 640 * 480 / 1e6 }')
    printf "%-10s %6s %8s %12s %16s\n" "$name" "$jobs" "$frames" "$best" "$requests"
  done
done
