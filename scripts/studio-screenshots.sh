#!/usr/bin/env bash
# The pictures of docs/studio.md and of the README's first demo: `trovix studio` on the
# showcase and on the README's first demo, on a virtual X display, driven by keys as a user
# drives it, each window taken as it is on screen.
#   scripts/studio-screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (default docs/studio)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=${2:-$root/docs/studio}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
mkdir -p "$output"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The README's first demo, made by its own commands.
bash "$root/scripts/first-demo-document.sh" "$build" "$work"

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -s "$build/bin/trovix" "$root" "$work" "$output" <<'SHOTS'
set -euo pipefail
trovix=$1 root=$2 work=$3 output=$4

# Waits for a window whose title matches, and answers its id.
window_of() {
  for _ in $(seq 600); do
    window=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.05
  done
  echo "studio-screenshots: no window \"$1\"" >&2
  return 1
}
# Waits for the window's title to hold a text.
title_has() {
  for _ in $(seq 600); do
    case $(xdotool getwindowname "$1") in *"$2"*) return 0 ;; esac
    sleep 0.05
  done
  echo "studio-screenshots: the title never said \"$2\"" >&2
  return 1
}
keys() { xdotool mousemove --window "$1" 300 200 key --delay 20 "${@:2}"; }

# The showcase at 8.48 s, the event on top there (Transparicy, a formula) selected.
cd "$root"
"$trovix" studio examples/showcase.json --no-audio 2>/dev/null &
studio=$!
trap 'kill $studio 2>/dev/null || true' EXIT
window=$(window_of '^showcase.json - ')
title_has "$window" "frame 0 - paused"
keys "$window" Right Right Right Right Right Right Right Right
keys "$window" period period period period period period period period period period period period e
title_has "$window" "8.480 s"
sleep 0.5 # the inspector's plots and the picture drawn
import -window "$window" "$output/studio.png"
keys "$window" F1
sleep 0.3
import -window "$window" "$output/keys.png"
keys "$window" Escape q
wait "$studio" || true

# The README's first demo at 0.24 s, its top event (the glow) selected.
cd "$work"
"$trovix" studio my.demo --no-audio 2>/dev/null &
studio=$!
window=$(window_of '^my.demo - ')
title_has "$window" "frame 0 - paused"
keys "$window" period period period period period period e
title_has "$window" "0.240 s"
sleep 0.5
import -window "$window" "$output/first-demo.png"
keys "$window" q
wait "$studio" || true
trap - EXIT
SHOTS
echo "studio-screenshots: pictures in $output"
