#!/usr/bin/env bash
# Builds Trovix and renders the showcase demo (examples/showcase.json) at 640x480.
# With the movie writer built (bin/addons/BitmapWriter.so) the result is the movie
# build/showcase.avi; otherwise it is PNG frames in build/showcase/.
#   scripts/showcase.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build"

# The demo names its pictures relative to the project's top directory.
cd "$root"
trovix=$build/bin/trovix
demo=$build/showcase.demo
"$trovix" import "$root/examples/showcase.json" "$demo" --force

if [ -f "$build/bin/addons/BitmapWriter.so" ]; then
  # The movie writer takes its size from PREFER: 2 is 640x480.
  "$trovix" render "$demo" --output movie --prefer 2 --fps 25 -o "$build/showcase.avi"
  echo "showcase: $build/showcase.avi"
else
  "$trovix" render "$demo" --output png --size 640x480 --fps 25 -o "$build/showcase"
  echo "showcase: PNG frames in $build/showcase/"
fi
