#!/usr/bin/env bash
# Builds FFmpeg's picture decoders with the fuzzer's instrumentation (clang, ASan+UBSan,
# libFuzzer coverage) as static libraries, so that fuzz_picture sees inside the decoders.
#   scripts/build-fuzz-ffmpeg.sh OUT_DIR
# The source is Debian's own ffmpeg source package of the installed libavcodec's version,
# fetched by apt from deb-src entries made from the machine's own apt sources
# (scripts/deb-src-entries.sh: wherever the machine's packages come from, their
# signatures checked as for them; the system's apt configuration is not touched) and
# unpacked by dpkg-source. Only libavutil, libswscale and libavcodec with the decoders of
# platform/translation/PictureFormats.cpp and zlib are configured, without assembly, at -O1
# with line tables only (half the build time of FFmpeg's -O3 -g; stack traces keep their lines).
# The result is OUT_DIR/prefix (include/, lib/*.a); a second run with the same version and
# configuration reuses it. On failure (no network, no source) it says so in one line and
# exits 1; scripts/fuzz.sh then keeps the system's libraries.
set -euo pipefail
out=${1:?usage: build-fuzz-ffmpeg.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
prefix=$out/prefix
jobs=${FFMPEG_JOBS:-$(nproc)}

fail() {
  echo "build-fuzz-ffmpeg: $1" >&2
  exit 1
}

version=$(dpkg-query -W -f='${source:Version}' libavcodec59 2>/dev/null) || fail "libavcodec59 is not installed"
upstream=${version#*:}
upstream=${upstream%-*}

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
configuration=(
  --prefix="$prefix" --cc=clang --cxx=clang++
  --enable-static --disable-shared --enable-pic --disable-asm --disable-autodetect
  --disable-programs --disable-doc --disable-network
  --disable-avdevice --disable-avformat --disable-avfilter --disable-swresample --disable-postproc
  --disable-everything --enable-zlib
  --enable-decoder=png,mjpeg,gif,bmp,tiff,targa,pbm,pgm,ppm,pam
  --optflags=-O1 --disable-debug --extra-cflags="$sanitize -gline-tables-only"
  --extra-ldflags="-fsanitize=address,undefined"
)
stamp="$version ${configuration[*]}"
if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
  echo "build-fuzz-ffmpeg: reusing FFmpeg $version in ${prefix}"
  exit 0
fi

# apt with a state and sources of its own under OUT_DIR/apt: the deb-src twins of the
# machine's deb entries.
apt=$out/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
bash "$(dirname "$0")/deb-src-entries.sh" "$apt/sources" || fail "cannot read the machine's apt sources"
if [ ! -s "$apt/sources/sources.list" ] && [ -z "$(ls -A "$apt/sources/sources.list.d")" ]; then
  fail "the machine's apt configuration has no deb entries to take deb-src entries from"
fi
apt_options=(-q -o Dir::Etc::SourceList="$apt/sources/sources.list"
             -o Dir::Etc::SourceParts="$apt/sources/sources.list.d"
             -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Acquire::http::Timeout=30)

source_dir=$out/ffmpeg-$upstream
if [ ! -f "$source_dir/configure" ]; then
  rm -rf "$source_dir" "$out"/ffmpeg_*
  # A repository of the machine's that serves no sources (a vendor's) fails its part of
  # the update; the source package needs only the one that has it.
  apt-get "${apt_options[@]}" update >"$out/fetch.log" 2>&1 || true
  (cd "$out" && apt-get "${apt_options[@]}" source "ffmpeg=$version") >>"$out/fetch.log" 2>&1 ||
    fail "cannot fetch the ffmpeg source package $version from the machine's apt sources (see $out/fetch.log)"
  [ -f "$source_dir/configure" ] || fail "the ffmpeg source package $version has no $source_dir/configure"
  rm -rf "$apt/lists"
fi

echo "build-fuzz-ffmpeg: building FFmpeg $version (instrumented decoders) into ${prefix}"
build=$out/build
rm -rf "$build" "$prefix"
mkdir -p "$build"
(cd "$build" && "$source_dir/configure" "${configuration[@]}") >"$out/build.log" 2>&1 ||
  fail "configure failed (see $out/build.log)"
make -C "$build" -j "$jobs" install >>"$out/build.log" 2>&1 || fail "the build failed (see $out/build.log)"
echo "$stamp" >"$prefix/stamp"
echo "build-fuzz-ffmpeg: done"
