#!/usr/bin/env bash
# Writes the frame checksum references of tests/regress anew from a build.
#   scripts/update-regress.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
exec "$root/tests/regress/check.sh" "$build/bin/trovix" "$build/bin/addons" --update
