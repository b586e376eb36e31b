#!/usr/bin/env bash
# How long a change takes to show in `trovix play`: the showcase paused at 5 s (640x480,
# all cores, no sound) on a virtual X display; `trovix set` changes a colour of the
# effect on top, and the window is read (ImageMagick's import) until its picture changes.
# The time is from the moment `trovix set` has replaced the document to the first
# reading that shows the change, so it includes up to one reading (about 20 to 50 ms).
#   bench/player/reload_latency.sh [BUILD_DIR] [CHANGES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
changes=${2:-10}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$trovix" import "$root/examples/showcase.json" "$work/showcase.demo" >/dev/null

xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -s "$trovix" "$work/showcase.demo" "$changes" <<'RUN'
set -euo pipefail
trovix=$1 document=$2 changes=$3
"$trovix" play "$document" --from 5 --paused --no-audio 2>/dev/null &
player=$!
trap 'kill $player 2>/dev/null || true' EXIT
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^showcase.demo - ' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "reload_latency: the player's window did not come" >&2; exit 1; }
picture() { import -window "$window" rgb:- | md5sum; }
# Event 20 is "Make gradiant" on layer 3 from 4 to 8 s, the effect on top at 5 s.
# It holds 0.1,0,0.3,0: the first change is to the other colour.
colours=("0.1,0,0.3,0" "0.3,0,0.1,0")
times=()
for i in $(seq "$changes"); do
  before=$(picture)
  "$trovix" set "$document" --event 20 "BLACK=${colours[$((i % 2))]}" >/dev/null 2>&1
  start=$(date +%s%N)
  until [ "$(picture)" != "$before" ]; do
    if [ $(( $(date +%s%N) - start )) -gt 10000000000 ]; then
      echo "reload_latency: change $i did not show within 10 s" >&2
      exit 1
    fi
  done
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
printf "%s\n" "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
  printf "changes %d: shown after %d ms at least, %d ms median, %d ms at most\n", NR, t[1], t[int((NR + 1) / 2)], t[NR] }'
RUN
