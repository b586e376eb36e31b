#!/usr/bin/env bash
# Whole renders of the showcase (examples/showcase.json, with its soundtrack) to movies.
#   bench/outputs/movie.sh BUILD_DIR speed [REPETITIONS] [SPAN...]
#     1920x1080 at 25 frames/s: --output crc, --output movie (.mp4: H.264 veryfast CRF 17.85
#     and AAC), and --output y4m | ffmpeg with the same x264 and AAC settings, alternated;
#     the median of REPETITIONS (default 3) wall-clock times and processor times (user +
#     system), and the movie's speed against the two others. SPAN: render options that
#     choose the frames (default: the whole demo, 400 frames).
#   bench/outputs/movie.sh BUILD_DIR memory [SPAN...]
#     3840x2160: the peak memory (maximum resident set) of --output movie and --output crc
#     (default span: the first 2 s, 50 frames).
# Wall-clock figures follow the load of the machine; the processor times are steadier.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?build directory}
what=${2:?speed or memory}
shift 2
trovix=$build/bin/trovix
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root" # the paths below are from here
"$trovix" import examples/showcase.json "$work/show.demo" >/dev/null
sound=examples/showcase-soundtrack.ogg

# Runs a command under /usr/bin/time; prints "WALL CPU MAXRSS_KB".
measure()
{
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  awk '{ printf "%.2f %.2f %d\n", $1, $2 + $3, $4 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

case "$what" in
speed)
  repetitions=${1:-3}
  shift || true
  span=("$@")
  size=1920x1080
  x264_threads=$(( $(nproc) < 16 ? $(nproc) : 16 )) # as the movie output takes them
  x264=(-c:v libx264 -preset veryfast -crf 17.85 -threads $x264_threads -x264-params rc-lookahead=20)
  : >"$work/crc" && : >"$work/movie" && : >"$work/pipe"
  for _ in $(seq "$repetitions"); do
    measure "$trovix" render "$work/show.demo" --output crc --size $size "${span[@]}" -o "$work/a.crc" >>"$work/crc"
    measure "$trovix" render "$work/show.demo" --output movie --size $size "${span[@]}" -o "$work/a.mp4" >>"$work/movie"
    measure sh -c '"$0" render "$1" --output y4m --pix-fmt yuv420p --size '$size' '"${span[*]:-}"' -o - |
                   ffmpeg -v error -y -f yuv4mpegpipe -i - -i "$2" -map 0:v -map 1:a -shortest '"${x264[*]}"' \
                   -colorspace bt709 -color_primaries bt709 -color_trc bt709 -c:a aac -b:a 192k \
                   -movflags +faststart "$3"' \
      "$trovix" "$work/show.demo" "$sound" "$work/b.mp4" >>"$work/pipe"
  done
  frames=$("$trovix" render "$work/show.demo" --output null --size 16x16 "${span[@]}" | sed -E 's/.*rendered ([0-9]+) frames.*/\1/')
  printf "%-24s %8s %10s %10s %12s\n" output "wall s" "frames/s" "cpu s" "cpu ms/frame"
  for run in crc movie pipe; do
    wall=$(cut -d' ' -f1 "$work/$run" | median)
    cpu=$(cut -d' ' -f2 "$work/$run" | median)
    awk -v r="$run" -v w="$wall" -v c="$cpu" -v f="$frames" \
      'BEGIN { printf "%-24s %8.2f %10.1f %10.2f %12.1f\n", r, w, f / w, c, 1000 * c / f }'
    eval "${run}_wall=$wall"
  done
  awk -v c="$crc_wall" -v m="$movie_wall" -v p="$pipe_wall" \
    'BEGIN { printf "movie speed: %.2f x crc, %.2f x the y4m pipe\n", c / m, p / m }'
  ;;
memory)
  span=("$@")
  [ ${#span[@]} -gt 0 ] || span=(--to 2)
  for output in movie crc; do
    target=$work/big.mp4
    [ "$output" = crc ] && target=$work/big.crc
    read -r wall cpu rss < <(measure "$trovix" render "$work/show.demo" --output $output --size 3840x2160 "${span[@]}" -o "$target")
    printf "%-6s 3840x2160: peak memory %d MB (%.1f s)\n" "$output" $((rss / 1024)) "$wall"
  done
  ;;
*)
  echo "bench/outputs/movie.sh BUILD_DIR speed|memory ..." >&2
  exit 1
  ;;
esac
