#!/usr/bin/env bash
# Runs the commands of the README's first demo (all but play, render and studio) in a
# directory, which then holds its document my.demo and the frames of its steps.
#   scripts/first-demo-document.sh BUILD_DIR DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1 work=$2
case "$build" in /*) ;; *) build=$PWD/$build ;; esac

# The commands between the README's "first demo" mark and the end of the block after it.
awk '/<!-- first demo/ { mark = 1; next }
     mark && /^```sh/ { inside = 1; next }
     inside && /^```/ { exit }
     inside' "$root/README.md" >"$work/demo.sh"
grep -q 'frame my.demo' "$work/demo.sh" || { echo "first-demo-document: no first demo in README.md" >&2; exit 1; }
# The commands name the project's files from its top directory.
ln -sfn "$root/examples" "$work/examples"
mkdir -p "$work/build" && ln -sfn "$build/bin" "$work/build/bin"
(cd "$work" && grep -v -E '\$trovix (play|render|studio) ' demo.sh | bash -euo pipefail >/dev/null)
