#!/bin/bash
# Renders a set of scenes with two builds (or one build at two thread counts) and
# compares the frame checksums of bench_frame_digest line by line.
#
#   bench/digest/compare.sh BUILD_A BUILD_B [JOBS_A [JOBS_B]]
#
# BUILD_* are build directories holding bin/trovix, bin/bench_frame_digest and bin/addons.
# DIGEST_ARGS_A and DIGEST_ARGS_B add options to one side's bench_frame_digest (for
# example --points, to compare points asked one by one with runs). KERNELS_A and
# KERNELS_B set TROVIX_KERNELS for one side (portable: the portable code only), to compare
# the AVX2 kernels with the portable ones.
# The scenes: every renderer at its defaults over a gradient and a colour, the scenes of
# bench/digest/scenes (effects over pictures, with parameters away from their defaults,
# at the edges of their ranges, in time and in recursion), the benchmark scenes of
# bench/peers and the showcase. Noise is the same at any number of threads (each row
# draws from a sequence placed by the frame's time and the row); builds from before that
# drew it otherwise, so NOISE=skip leaves the scenes with Add noice out (the default
# effect scene "Add noice", the scenes named noise*, and the showcase) when comparing
# with one. Exit status 0 when every frame of every scene is the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
a=$(cd "$1" && pwd)
b=$(cd "$2" && pwd)
jobs_a=${3:-1}
jobs_b=${4:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scenes=("$root"/bench/digest/scenes/*.json "$root"/bench/peers/*.json "$root"/examples/showcase.json)
mapfile -t effects < <("$a/bin/trovix" addons | awk -F'  +' 'NR > 1 && $2 == "renderer" {print $1}')
for effect in "${effects[@]}"; do
  file=$work/effect-${effect// /_}.json
  cat > "$file" <<JSON
{ "layers": 4, "events": [
  { "layer": 0, "start": 0, "duration": 2, "effect": "One color",
    "parameters": { "FILLCOLOR": [0.2, 0.4, 0.6, 0.0] } },
  { "layer": 1, "start": 0, "duration": 2, "effect": "Fill gradiant circle",
    "parameters": { "X": "0.3+0.1*x", "RADIANCE": "0.5" } },
  { "layer": 2, "start": 0.25, "duration": 1.5, "effect": "$effect" } ] }
JSON
  scenes+=("$file")
done

status=0
for scene in "${scenes[@]}"; do
  name=$(basename "$scene" .json)
  if [[ ${NOISE:-} == skip ]] && grep -q '"Add noice"' "$scene"; then
    echo "skipped   $name (Add noice, NOISE=skip)"
    continue
  fi
  # The document is made by side a's trovix (an older build may not know every key of
  # a newer scene: then the scene is left out), with the pictures named by their full
  # paths, so that every build finds them however it reads relative names.
  sed "s|\"examples/pictures/|\"$root/examples/pictures/|g" "$scene" > "$work/$name.full.json"
  if ! "$a/bin/trovix" import "$work/$name.full.json" "$work/$name.demo" > /dev/null 2>&1; then
    echo "skipped   $name (build a cannot read the scene)"
    continue
  fi
  for side in a b; do
    build=${!side}
    jobs_var=jobs_$side
    args_var=DIGEST_ARGS_${side^^}
    kernels_var=KERNELS_${side^^}
    # shellcheck disable=SC2086
    (cd "$root" && TROVIX_KERNELS=${!kernels_var:-chosen} "$build/bin/bench_frame_digest" "$work/$name.demo" --size 160x120 --fps 10 \
       --from 0 --to 2 --jobs "${!jobs_var}" --addons "$build/bin/addons" ${!args_var:-}) > "$work/$name.$side"
  done
  if cmp -s "$work/$name.a" "$work/$name.b"; then
    echo "same      $name ($(tail -1 "$work/$name.a"))"
  else
    echo "DIFFERENT $name"
    diff "$work/$name.a" "$work/$name.b" | head -4 || true
    status=1
  fi
done
exit $status
