# Helpers of the install tests (sourced): a work directory removed at the end, failures
# that say what was expected, and checks of an installed tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
unset TROVIX_ADDON_PATH
work=$(mktemp -d "${TMPDIR:-/tmp}/trovix-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# run DIR COMMAND...: runs the command in DIR; its output is kept in $work/out.
run() {
  local dir=$1
  shift
  if ! (cd "$dir" && "$@") > "$work/out" 2> "$work/err"; then
    cat "$work/out" "$work/err" >&2
    fail "in $dir: $*"
  fi
}

expect_file() {
  [ -f "$1" ] || fail "no file $1"
}

# expect_same_lists WHAT EXPECTED ACTUAL: two files of lines, the same once sorted.
expect_same_lists() {
  if ! diff <(sort -u "$2") <(sort -u "$3") > "$work/diff"; then
    cat "$work/diff" >&2
    fail "$1 differ (< expected, > found)"
  fi
}

# pixel PICTURE X Y: the "R G B" of a pixel of a picture.
pixel() {
  local width
  width=$(ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 "$1")
  ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 -v | tr -s ' \n' '\n\n' | sed '/^$/d' |
    sed -n "$(( ($3 * width + $2) * 3 + 1 )),+2p" | tr '\n' ' ' | sed 's/ $//'
}

# The commands a user starts with, run from a directory of its own with the installed
# program TROVIX (and no other add-ons than the installation's): a document with an
# effect by its usual spelling, a frame, a movie.
use_installed() {
  local trovix=$1 dir=$2
  mkdir -p "$dir"
  run "$dir" "$trovix" --version
  grep -q '^trovix [0-9.]* (' "$work/out" || fail "--version: $(cat "$work/out")"
  run "$dir" "$trovix" new first.demo
  run "$dir" "$trovix" add first.demo --layer 0 --at 0 --duration 2 --effect "One color" --set FILLCOLOR=0,0,1,0
  run "$dir" "$trovix" add first.demo --layer 1 --at 0 --duration 1 --effect "Fill gradient circle"
  run "$dir" "$trovix" frame first.demo --at 0.5 -o circle.png --size 64x48
  [ "$(pixel "$dir/circle.png" 32 24)" = "0 0 0" ] || fail "circle's centre: $(pixel "$dir/circle.png" 32 24)"
  run "$dir" "$trovix" frame first.demo --at 1.5 -o blue.png --size 64x48
  [ "$(pixel "$dir/blue.png" 32 24)" = "0 0 255" ] || fail "blue: $(pixel "$dir/blue.png" 32 24)"
  run "$dir" "$trovix" render first.demo --output movie --size 64x48 --fps 10 -o first.mp4
  local frames
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$dir/first.mp4")
  [ "$frames" = 20 ] || fail "the movie has $frames frames, not 20"
}
