#!/bin/bash
# The heavy scene (Quaternion under Motion blur of 10 traces, bench/peers/quaternionblur.json)
# at 960x540: two builds side by side, on one thread (pinned to one processor) and on all
# cores, runs taken in turn (A, B, A, B, ...), and the native loop of the same work.
#
#   bench/peers/heavy.sh BUILD_A BUILD_B [RUNS] [FRAMES]
#
# Printed: frames/s as trovix reports them (render time), median of RUNS (default 5) over
# FRAMES frames (default 20), and B / A.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
runs=${3:-5}
frames=${4:-20}
cores=$(nproc)
pin=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$a/bin/trovix" import "$here/quaternionblur.json" "$work/heavy.demo" > /dev/null
to=$(awk "BEGIN {print $frames / 25}")
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
rate() { sed -n 's/.*(\([0-9.]*\) frames\/s.*/\1/p'; }
run() { # build jobs
  local prefix=()
  [[ $2 == 1 ]] && prefix=(taskset -c "$pin")
  "${prefix[@]}" "$1/bin/trovix" render "$work/heavy.demo" --output crc -o "$work/heavy.crc" --jobs "$2" \
    --size 960x540 --fps 25 --from 0 --to "$to" 2>&1 | rate
}
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%8s %10s %10s %7s\n" threads "A f/s" "B f/s" "B/A"
for jobs in 1 "$cores"; do
  ra=() rb=()
  for ((r = 0; r < runs; r++)); do
    ra+=("$(run "$a" "$jobs")")
    rb+=("$(run "$b" "$jobs")")
  done
  ma=$(echo "${ra[*]}" | median)
  mb=$(echo "${rb[*]}" | median)
  printf "%8s %10.2f %10.2f %7.2f\n" "$jobs" "$ma" "$mb" "$(awk "BEGIN {print $mb / $ma}")"
done
if [[ -x $b/bin/bench_native ]]; then
  (cd "$root" && taskset -c "$pin" "$b/bin/bench_native" --case quaternionblur --size 960x540 --frames "$frames")
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
