#!/usr/bin/env bash
# The pictures of the README's first demo: runs the commands of its first demo (all but
# play, render and studio) in a directory of their own and keeps the frames they write.
# (scripts/studio-screenshots.sh makes its picture of the studio.)
#   scripts/first-demo-pictures.sh [BUILD_DIR] [OUTPUT_DIR]   (default docs/first-demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=${2:-$root/docs/first-demo}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$root/scripts/first-demo-document.sh" "$build" "$work"
mkdir -p "$output"
cp "$work"/step*.png "$output"/
echo "pictures in $output"
