#!/usr/bin/env bash
# Builds the Debian package of Trovix, trovix_VERSION_ARCH.deb (it installs into /usr),
# in a build of its own made with Debian's hardening flags, and checks it with lintian.
#   scripts/package.sh [BUILD_DIR]      default: build-package/ (JOBS=N: build threads)
# Then: sudo apt install ./build-package/trovix_*.deb   (and sudo apt remove trovix)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}

bash "$root/scripts/install-deps.sh"

# The flags Debian builds its own packages with (stack protector, fortified functions,
# read-only relocations bound at start), as dpkg-buildflags gives them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTROVIX_BUILD_TESTS=OFF -DTROVIX_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/trovix_*.deb)
lintian --fail-on error,warning "$deb"
echo "package: $deb"
