#!/usr/bin/env bash
# The pictures of the README's first demo: runs the commands of its first demo (all but
# play and render) in a directory of their own and keeps the frames they write.
#   scripts/first-demo-pictures.sh [BUILD_DIR] [OUTPUT_DIR]   (default docs/first-demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
output=${2:-$root/docs/first-demo}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac
case "$output" in /*) ;; *) output=$PWD/$output ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The commands between the README's "first demo" mark and the end of the block after it.
awk '/<!-- first demo/ { mark = 1; next }
     mark && /^```sh/ { inside = 1; next }
     inside && /^```/ { exit }
     inside' "$root/README.md" >"$work/demo.sh"
grep -q 'frame my.demo' "$work/demo.sh" || { echo "first-demo-pictures: no first demo in README.md" >&2; exit 1; }
# The commands name the project's files from its top directory.
ln -s "$root/examples" "$work/examples"
mkdir -p "$work/build" && ln -s "$build/bin" "$work/build/bin"
(cd "$work" && grep -v -E '\$trovix (play|render) ' demo.sh | bash -euo pipefail >/dev/null)
mkdir -p "$output"
cp "$work"/step*.png "$output"/
echo "pictures in $output"
