#!/bin/bash
# The start-up of trovix: what a command costs before and around its work.
#
#   bench/startup/run.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR: a Release build (default build-perf). RUNS: runs per command for perf stat
# (default 20). For `trovix --version`, a 1-frame render of the radial gradient (64x48,
# --output null) and a 1-frame picture (Draw bitmap of a 64x64 PNG, which opens FFmpeg's
# libraries): the libraries the dynamic loader opened (LD_DEBUG=files), the media
# libraries among them, the instructions counted by callgrind (start-up included, one
# render thread; independent of the machine's load) and the wall and CPU time of perf stat
# (they depend on the load: the script prints it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-perf}" && pwd)
runs=${2:-20}
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$trovix" import "$root/bench/peers/gradient.json" "$work/gradient.demo" > /dev/null
convert -size 64x64 gradient:red-blue "$work/picture.png"
"$trovix" new "$work/picture.demo" --layers 1 > /dev/null
"$trovix" add "$work/picture.demo" --layer 0 --at 0 --duration 1 --effect "Draw bitmap" \
  --set FILENAME="$work/picture.png" > /dev/null

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run_case() { # name, arguments...
  local name=$1
  shift
  local files media instructions
  files=$(LD_DEBUG=files "$trovix" "$@" 2>&1 >/dev/null | grep -c 'file=.*\[0\];  \(needed\|dynamically\)' || true)
  media=$(LD_DEBUG=files "$trovix" "$@" 2>&1 >/dev/null | { grep -o 'file=lib\(av\|sw\|SDL2\)[^ ]*' || true; } | sort -u | wc -l)
  instructions=$(valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$trovix" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  printf '%-34s %4s libraries (%s media), %6.1f M instructions\n' "$name" "$files" "$media" \
    "$(awk "BEGIN {print $instructions / 1e6}")"
  perf stat -r "$runs" -e task-clock "$trovix" "$@" 2>&1 >/dev/null | grep -E 'task-clock|elapsed' | sed 's/^ */    /'
}
run_case "trovix --version" --version
run_case "1-frame render, no pictures" render "$work/gradient.demo" --output null --size 64x48 --from 0 --to 0.04 --jobs 1
run_case "1-frame render, Draw bitmap" render "$work/picture.demo" --output null --size 64x48 --from 0 --to 0.04 --jobs 1
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
