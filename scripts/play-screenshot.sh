#!/usr/bin/env bash
# The picture of the player in docs/play.md: `trovix play` of the showcase on a virtual X
# display, paused where a click in the timeline strip put it, the window taken as it is
# on screen.
#   scripts/play-screenshot.sh [BUILD_DIR] [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=${2:-$root/docs/play.png}
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
cd "$root" # the paths below are from the project's top directory

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -s "$build/bin/trovix" "$output" <<'SHOT'
set -euo pipefail
trovix=$1 output=$2
"$trovix" play examples/showcase.json --size 640x480 --paused --no-audio 2>/dev/null &
player=$!
trap 'kill $player 2>/dev/null || true' EXIT
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^showcase.json - ' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "play-screenshot: the player's window did not come" >&2; exit 1; }
# 14.5 s of the 16 s span: x = 14.5 / 16 * 640, in the strip (the window's lowest 24 pixels).
xdotool mousemove --window "$window" 580 492 click 1 mousemove --window "$window" 600 100
for _ in $(seq 600); do
  case $(xdotool getwindowname "$window") in *"frame 362 - paused"*) break ;; esac
  sleep 0.05
done
sleep 0.2
import -window "$window" "$output"
xdotool key q
wait "$player" || true
trap - EXIT
SHOT
echo "play-screenshot: $output"
