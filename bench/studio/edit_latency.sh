#!/usr/bin/env bash
# How long an edit in `trovix studio` takes to show in its picture: the showcase (640x480,
# all cores, no sound) at 5 s on a virtual X display; the event on top there is selected
# (`e`), then deleted (Delete) and brought back (Ctrl+Z) by turns, and the window's picture
# is read (ImageMagick's import) until it changes. The time is from the key to the first
# reading that shows the change, so it includes up to one reading (about 20 to 50 ms).
#   bench/studio/edit_latency.sh [BUILD_DIR] [EDITS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
edits=${2:-10}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$trovix" import "$root/examples/showcase.json" "$work/showcase.demo" >/dev/null

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -s "$trovix" "$work/showcase.demo" "$edits" <<'RUN'
set -euo pipefail
trovix=$1 document=$2 edits=$3
"$trovix" studio "$document" --no-audio 2>/dev/null &
studio=$!
trap 'kill $studio 2>/dev/null || true' EXIT
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^showcase.demo - ' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "edit_latency: the studio's window did not come" >&2; exit 1; }
# The picture's pane: the window's top left part.
picture() { import -window "$window" -crop 600x360+100+40 rgb:- | md5sum; }
xdotool mousemove --window "$window" 300 200 key Right Right Right Right Right e
until xdotool getwindowname "$window" | grep -q "5.000 s"; do sleep 0.05; done
sleep 0.5
times=()
for i in $(seq "$edits"); do
  before=$(picture)
  if [ $((i % 2)) -eq 1 ]; then key=Delete; else key=ctrl+z; fi
  xdotool key "$key"
  start=$(date +%s%N)
  until [ "$(picture)" != "$before" ]; do
    if [ $(( $(date +%s%N) - start )) -gt 10000000000 ]; then
      echo "edit_latency: edit $i did not show within 10 s" >&2
      exit 1
    fi
  done
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
printf "%s\n" "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "edits %d: shown after %d ms at least, %d ms median, %d ms at most\n", NR, t[1], t[int((NR + 1) / 2)], t[NR] }'
xdotool key q
sleep 0.3
xdotool key Tab Return 2>/dev/null || true
RUN
