#!/usr/bin/env bash
# Builds Trovix and renders the showcase demo (examples/showcase.json) at 1280x720 with
# its music (examples/showcase-soundtrack.ogg), headless. With the movie output built
# (bin/addons/MovieFile.so) the result is the movie build/showcase.mp4 (H.264, AAC);
# otherwise it is PNG frames in build/showcase/.
#   scripts/showcase.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build"

# The demo names its pictures and its soundtrack relative to itself; import keeps them
# pointing at examples/.
cd "$root"
trovix=$build/bin/trovix
demo=$build/showcase.demo
"$trovix" import "$root/examples/showcase.json" "$demo" --force

if [ -f "$build/bin/addons/MovieFile.so" ]; then
  "$trovix" render "$demo" --output movie --size 1280x720 --fps 25 -o "$build/showcase.mp4"
  echo "showcase: $build/showcase.mp4"
else
  "$trovix" render "$demo" --output png --size 640x480 --fps 25 -o "$build/showcase"
  echo "showcase: PNG frames in $build/showcase/"
fi
