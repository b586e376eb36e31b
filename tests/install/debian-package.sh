#!/usr/bin/env bash
# The Debian package of the build (cpack -G DEB): what it holds (all under /usr), what it
# depends on, lintian's verdict; the program extracted from it runs from another
# directory; installed into a root of its own with dpkg and removed again, it leaves
# nothing behind.
#   debian-package.sh BUILD_DIR CPACK
source "$(dirname "$0")/common.sh"
build=$1 cpack=$2
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/trovix_*.deb)

# Its fields: the libraries trovix links and those it opens when it needs them.
dpkg-deb -f "$deb" Package Depends > "$work/fields"
grep -qx 'Package: trovix' "$work/fields" || fail "$(cat "$work/fields")"
for package in libfltk1.3 libx11-6 libavcodec libavformat libswscale libswresample libavutil libsdl2; do
  grep -q "^Depends:.* $package" "$work/fields" || fail "no dependency on $package: $(cat "$work/fields")"
done

# Its files, all below /usr: the program, the libraries, every add-on with its program and
# metadata, the frei0r plug-ins, man pages, completion, desktop entry, MIME type, icon.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files"
grep -v '^/usr/' "$work/files" | grep -vx '/' && fail "files outside /usr"
(cd "$build/bin/addons" && ls) | sed 's|^|/usr/lib/trovix/addons/|' > "$work/expected"
cat >> "$work/expected" <<'FILES'
/usr/bin/trovix
/usr/lib/trovix/libDemoProject.so
/usr/lib/trovix/libTrovixPlatform.so
/usr/lib/trovix/libTrovixMedia.so
/usr/lib/frei0r-1/trovix_zoomer.so
/usr/lib/frei0r-1/trovix_document.so
/usr/include/trovix/DemoProject.h
/usr/lib/cmake/Trovix/TrovixConfig.cmake
/usr/share/man/man1/trovix.1.gz
/usr/share/man/man1/trovix-render.1.gz
/usr/share/man/man1/trovix-addons-show.1.gz
/usr/share/bash-completion/completions/trovix
/usr/share/zsh/vendor-completions/_trovix
/usr/share/applications/trovix-player.desktop
/usr/share/mime/packages/trovix.xml
/usr/share/icons/hicolor/scalable/apps/trovix.svg
/usr/share/icons/hicolor/scalable/mimetypes/application-x-trovix-demo.svg
/usr/share/doc/trovix/copyright
/usr/share/doc/trovix/changelog.gz
/usr/share/doc/trovix/cli.md
/usr/share/trovix/examples/showcase.json
FILES
while read -r file; do
  grep -qxF "$file" "$work/files" || fail "the package has no $file"
done < "$work/expected"

# Debian's checks, as far as they go without a Debian source package.
if command -v lintian > /dev/null; then
  lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 || { cat "$work/lintian"; fail "lintian"; }
fi

# Extracted anywhere, the program runs with what the package holds.
dpkg-deb -x "$deb" "$work/extracted"
use_installed "$work/extracted/usr/bin/trovix" "$work/elsewhere"
run "$work/elsewhere" "$work/extracted/usr/bin/trovix" addons --json
grep -o '"path": *"[^"]*"' "$work/out" | grep -v "\"$work/extracted/usr/lib/trovix/addons/" && fail "add-ons from elsewhere"

# Installed and removed with dpkg in a root of its own (its maintainer scripts run here,
# outside the root, with an ldconfig that does nothing), nothing of it stays.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$work/tools"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
printf '#!/bin/sh\nexit 0\n' > "$work/tools/ldconfig"
chmod +x "$work/tools/ldconfig"
in_root() {
  PATH="$work/tools:$PATH" dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
    --log=/dev/null "$@" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg $*"; }
}
in_root --install "$deb"
expect_file "$root/usr/bin/trovix"
in_root --purge trovix
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
  -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left behind after removal: $left"
echo "Debian package $(basename "$deb") checked"
