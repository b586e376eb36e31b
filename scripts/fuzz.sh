#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan, in build-fuzz/) and runs each one
# for a bounded time from its seed corpus (docs/reliability.md).
#   FUZZ_SECONDS=60 scripts/fuzz.sh [target...]     targets: message formula document picture scene
# Each target runs FUZZ_SECONDS on each of FUZZ_WORKERS processes at once (default: half
# the cores, at least one), so a machine with more cores fuzzes longer in the same time;
# on two cores that is one process, five minutes for the five targets.
# The committed corpus under tests/fuzz/corpus/ is copied to a scratch corpus first, so
# it never grows. A crash, hang, leak or broken property fails the run; the input that
# caused it is copied to tests/fuzz/regressions/<target>/, where fuzz_regression_tests
# replays it in every build.
# The picture target decodes with FFmpeg's own decoders built instrumented as well, from
# Debian's ffmpeg source package, by scripts/build-fuzz-ffmpeg.sh (once, cached in
# build-fuzz/ffmpeg/; a few minutes on two cores). When that cannot be done (no network,
# say) one line says so and the system's uninstrumented libraries are used instead;
# FUZZ_FFMPEG=system chooses those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-$(( $(nproc) / 2 ))}
if [ "$workers" -lt 1 ]; then workers=1; fi

bash "$root/scripts/install-deps.sh"
# The picture decoders themselves instrumented, when they can be built; else the system's.
ffmpeg=-DTROVIX_FUZZ_FFMPEG_PREFIX=
if [ "${FUZZ_FFMPEG:-}" = system ]; then
  echo "fuzz: pictures are decoded by the system's FFmpeg (FUZZ_FFMPEG=system), not instrumented"
elif mkdir -p "$build" && bash "$root/scripts/build-fuzz-ffmpeg.sh" "$build/ffmpeg" 2>"$build/ffmpeg.err"; then
  ffmpeg=-DTROVIX_FUZZ_FFMPEG_PREFIX=$build/ffmpeg/prefix
else
  echo "fuzz: pictures are decoded by the system's FFmpeg, not instrumented:" \
       "$(sed -n 's/^build-fuzz-ffmpeg: //p' "$build/ffmpeg.err" | tail -n 1)" >&2
fi
CC=clang CXX=clang++ bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTROVIX_FUZZ=ON -DTROVIX_BUILD_TESTS=OFF -DTROVIX_BUILD_BENCH=OFF "$ffmpeg"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(message formula document picture scene); fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  program=$build/bin/fuzz_$target
  if [ ! -x "$program" ]; then
    echo "fuzz: no program for target '$target'" >&2
    failed+=("$target")
    continue
  fi
  corpus=$scratch/$target/corpus
  artifacts=$scratch/$target/artifacts
  mkdir -p "$corpus" "$artifacts"
  for dir in "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/regressions/$target"; do
    if [ -d "$dir" ]; then cp -r "$dir/." "$corpus/"; fi
  done
  if [ "$target" = scene ]; then
    find "$root/examples" -maxdepth 1 -name '*.json' -exec cp {} "$corpus/" \;
  fi
  if [ "$target" = picture ]; then
    cp "$root/tests/drawbitmap/pictures/"* "$corpus/"
  fi
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=16384
           -print_final_stats=1 -artifact_prefix="$artifacts/")
  if [ -f "$root/tests/fuzz/$target.dict" ]; then options+=(-dict="$root/tests/fuzz/$target.dict"); fi
  # Several workers share the corpus; each writes its log to fuzz-N.log there.
  if [ "$workers" -gt 1 ]; then options+=(-jobs="$workers" -workers="$workers"); fi

  echo "== fuzz $target for ${seconds}s on $workers worker(s)"
  logs=$scratch/$target
  if (cd "$logs" && "$program" "${options[@]}" "$corpus" >"$logs/log" 2>&1); then
    # The workers' logs exist only with more than one worker.
    summaries=("$logs"/log)
    for log in "$logs"/fuzz-*.log; do
      if [ -e "$log" ]; then summaries+=("$log"); fi
    done
    awk '/^stat::number_of_executed_units/ { runs += $2 }
         /^stat::average_exec_per_sec/ { rate += $2 }
         $2 == "DONE" { for (i = 3; i < NF; i++) {
                      if ($i == "cov:" && $(i + 1) > cov) cov = $(i + 1)
                      if ($i == "ft:" && $(i + 1) > ft) ft = $(i + 1) } }
         END { printf "executions: %d (%d/s), coverage: cov %d ft %d\n", runs, rate, cov, ft }' "${summaries[@]}"
  else
    for log in "$logs"/log "$logs"/fuzz-*.log; do
      [ -e "$log" ] || continue
      if grep -qE "ERROR|SUMMARY|property|crash-|timeout-|leak-|oom-" "$log"; then tail -n 60 "$log"; fi
    done
    kept=$root/tests/fuzz/regressions/$target
    mkdir -p "$kept"
    for artifact in "$artifacts"/*; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "$kept/"
      echo "fuzz: $target failed; reproducer kept as ${kept#$root/}/$(basename "$artifact")" >&2
    done
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all targets held for ${seconds}s on $workers worker(s) each"
