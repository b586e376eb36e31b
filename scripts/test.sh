#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (under a virtual X display,
# so the window tests run headless too).
#   scripts/test.sh                 the normal build in build/
#   scripts/test.sh --sanitize address|thread   a sanitizer build in build-<kind>/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=""
if [ "${1:-}" = "--sanitize" ]; then sanitize=$2; shift 2; fi

bash "$root/scripts/install-deps.sh"

if [ -n "$sanitize" ]; then
  build=$root/build-$sanitize
  bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DTROVIX_SANITIZE="$sanitize" -DTROVIX_BUILD_BENCH=OFF
else
  build=$root/build
  bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

# Every add-on carries its own copy of the framework (and of its evaluator state) on
# purpose, and an add-on program also loads the document library's copy: the same
# globals twice in one process is intended there, so ASan's ODR check is off.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0}
# fontconfig (loaded with the window system's text drawing) keeps caches it never frees.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/outputs/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# FFmpeg's encoders synchronise their slice threads where TSan cannot see it (tests/tsan.supp).
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp}
cd "$build"
# No test may hang the run: each gets at most 10 minutes (sanitizer builds are slow).
# -noreset: by default the X server resets when its last client leaves, and a window
# opened in that moment fails to connect ("cannot open display") although the server runs.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
