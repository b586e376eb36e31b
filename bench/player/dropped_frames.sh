#!/usr/bin/env bash
# Frames `trovix play` drops over 20 s of a scene (the showcase, examples/showcase.json, looping)
# at 25 frames/s: at 640x480 and 1280x720, on 2 threads and on all cores. Each run has a
# virtual X display of its own (xvfb-run) and no sound; the player's own line "played N
# frames, dropped M, reduced R" is the figure (reduced: frames rendered smaller and scaled up
# to keep up). The frames of 20 s are 500: played + dropped is about that.
#   bench/player/dropped_frames.sh [BUILD_DIR] [SECONDS] [SCENE] [SIZES] [THREADS]
# SCENE: another JSON scene (e.g. bench/peers/quaternionblur.json, the heavy scene), SIZES
# and THREADS: lists ("1920x1080", "8 15"); by default the showcase at 640x480 and
# 1280x720 on 2 threads and on all cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-20}
scene=${3:-$root/examples/showcase.json}
sizes=${4:-640x480 1280x720}
threads=${5:-2 $(nproc)}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$trovix" import "$scene" "$work/showcase.demo" >/dev/null

# Inside the virtual display: starts the player, turns loop on when its window is up,
# lets it play, quits with q and prints the player's last line.
cat >"$work/run.sh" <<'RUN'
set -euo pipefail
trovix=$1 document=$2 size=$3 jobs=$4 seconds=$5 errors=$6
"$trovix" play "$document" --size "$size" --jobs "$jobs" --fps 25 --no-audio 2>"$errors" &
player=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^showcase.demo - ' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { kill "$player"; echo "no window" >&2; exit 1; }
xdotool mousemove --window "$window" 5 5 key l
sleep "$seconds"
xdotool key q
wait "$player"
tail -1 "$errors"
RUN

printf "%-10s %8s %8s %8s %8s\n" size threads played dropped reduced
for size in $sizes; do
  for jobs in $threads; do
    line=$(xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" bash "$work/run.sh" "$trovix" "$work/showcase.demo" "$size" "$jobs" \
      "$seconds" "$work/errors.txt")
    # "played N frames, dropped M, reduced R"
    played=$(sed -E 's/played ([0-9]+) frames.*/\1/' <<<"$line")
    dropped=$(sed -E 's/.*dropped ([0-9]+).*/\1/' <<<"$line")
    reduced=$(sed -E 's/.*reduced ([0-9]+).*/\1/' <<<"$line")
    printf "%-10s %8s %8s %8s %8s\n" "$size" "$jobs" "$played" "$dropped" "$reduced"
  done
done
