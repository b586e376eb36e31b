#!/usr/bin/env bash
# A program and an effect add-on made outside Trovix (tests/install/outside) build against
# an installed Trovix with find_package(Trovix): the program makes a document through the
# document library; the installed trovix renders it with the add-on, found by --addons and,
# once the add-on is installed into Trovix's prefix, by itself.
#   outside-project.sh CMAKE BUILD_DIR GENERATOR CXX [FLAGS]
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2 generator=$3 cxx=$4 flags=${5:-}
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install"

outside=$work/outside
"$cmake" -S "$(dirname "$0")/outside" -B "$outside" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$flags" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
"$cmake" --build "$outside" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }

# Started as a program, the add-on names itself.
run "$work" "$outside/addons/Checker"
[ "$(cat "$work/out")" = "Outside checker" ] || fail "Checker as a program: $(cat "$work/out")"

# The document library answers for the outside add-on: white squares, and the placeholder
# red of the empty layer beneath in the others.
mkdir -p "$work/demo"
run "$work/demo" "$outside/make_checker_demo" "$outside/addons/Checker.so" checker.demo
[ "$(cat "$work/out")" = $'light 1 1 1 0\ndark 1 0 0 0' ] || fail "make_checker_demo: $(cat "$work/out")"

trovix=$prefix/bin/trovix
run "$work/demo" "$trovix" --addons "$outside/addons:$prefix/lib/trovix/addons" info checker.demo
grep -q 'Outside checker  TILES="2"' "$work/out" || fail "info: $(cat "$work/out")"
run "$work/demo" "$trovix" --addons "$outside/addons:$prefix/lib/trovix/addons" frame checker.demo --at 1 -o checker.png --size 8x8
[ "$(pixel "$work/demo/checker.png" 1 1) / $(pixel "$work/demo/checker.png" 5 1)" = "255 255 255 / 255 0 0" ] ||
  fail "checker frame: $(pixel "$work/demo/checker.png" 1 1) / $(pixel "$work/demo/checker.png" 5 1)"

# Installed beside Trovix's own add-ons, it is found without --addons.
"$cmake" --install "$outside" --prefix "$prefix" > "$work/install-outside.log" || fail "installing the add-on"
run "$work/demo" "$trovix" frame checker.demo --at 1 -o installed.png --size 8x8
[ "$(pixel "$work/demo/installed.png" 5 1)" = "255 0 0" ] || fail "installed checker: $(pixel "$work/demo/installed.png" 5 1)"
echo "outside program and add-on built against $prefix"
