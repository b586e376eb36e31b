#!/usr/bin/env bash
# Renders the small picture of each effect shown in docs/effects.md, from the one-effect
# scenes of tests/regress/scenes, into docs/effects/pictures/.
#   scripts/effect-pictures.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
trovix=$build/bin/trovix
out=$root/docs/effects/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$root" # scenes name their pictures relative to the top directory

for scene in tests/regress/scenes/*.json; do
  name=$(basename "$scene" .json)
  case $name in mix-*) continue ;; esac
  "$trovix" import "$scene" "$work/$name.demo" >/dev/null
  # The middle of the document shows the effect at work.
  middle=$("$trovix" info "$work/$name.demo" --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["duration"] / 2)')
  "$trovix" frame "$work/$name.demo" --at "$middle" --size 160x120 -o "$out/$name.png" >/dev/null
done
echo "pictures in ${out#$root/}"
