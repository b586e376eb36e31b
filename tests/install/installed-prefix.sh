#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, which is then moved: the installed trovix runs
# from any directory with what the prefix holds (add-ons, libraries, the showcase), and
# finds them by run paths relative to itself, without an environment variable.
#   installed-prefix.sh CMAKE BUILD_DIR
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2

"$cmake" --install "$build" --prefix "$work/first" > "$work/install.log" || fail "cmake --install"
mv "$work/first" "$work/prefix"
prefix=$work/prefix

# What a user runs, and what outside programs and add-ons build against.
for file in bin/trovix lib/trovix/libDemoProject.so lib/trovix/libTrovixPlatform.so \
    lib/frei0r-1/trovix_zoomer.so lib/frei0r-1/trovix_document.so \
    include/trovix/DemoProject.h include/trovix/TrovixLayerRendererAddOn.h include/trovix/Message.h \
    lib/cmake/Trovix/TrovixConfig.cmake lib/cmake/Trovix/TrovixAddOn.cmake \
    share/doc/trovix/README.md share/doc/trovix/cli.md \
    share/trovix/examples/showcase.json share/trovix/examples/showcase-soundtrack.ogg \
    share/trovix/examples/pictures/testcard.png; do
  expect_file "$prefix/$file"
done
# Every add-on of the build, its program and its metadata.
(cd "$build/bin/addons" && ls) > "$work/built"
(cd "$prefix/lib/trovix/addons" && ls) > "$work/installed"
expect_same_lists "add-on files" "$work/built" "$work/installed"

# No run path of the tree names a directory but through $ORIGIN.
while IFS= read -r -d '' file; do
  if head -c 4 "$file" | grep -q ELF; then
    readelf -d "$file" | grep -E 'RPATH|RUNPATH' | grep -v '\[\$ORIGIN[^]:]*\]$' && fail "$file: run path beyond \$ORIGIN"
  fi
done < <(find "$prefix" -type f \( -name '*.so' -o -perm -u+x \) -print0)

use_installed "$prefix/bin/trovix" "$work/elsewhere"
# The add-ons came from the prefix.
run "$work/elsewhere" "$prefix/bin/trovix" addons --json
grep -o '"path": *"[^"]*"' "$work/out" | grep -v "\"$prefix/lib/trovix/addons/" && fail "add-ons from outside the prefix"

# The showcase as installed: its pictures and music are found beside it.
run "$work/elsewhere" "$prefix/bin/trovix" import "$prefix/share/trovix/examples/showcase.json" showcase.demo
run "$work/elsewhere" "$prefix/bin/trovix" info showcase.demo
grep -q "warning" "$work/out" "$work/err" && fail "showcase: $(cat "$work/out" "$work/err")"
run "$work/elsewhere" "$prefix/bin/trovix" frame showcase.demo --at 3 -o showcase.png --size 160x90
echo "installed trovix runs from $prefix"
