#!/usr/bin/env bash
# Renders every scene of tests/regress/scenes to frame checksums and compares them with
# tests/regress/references: each scene with one render thread, with four, and with four
# running the portable kernels only (TROVIX_KERNELS=portable; the others run the AVX2
# kernels where the processor has them), which must agree with the reference line for
# line. Noise too: each row draws from a sequence placed by the frame's time and the row.
#
#   tests/regress/check.sh TROVIX ADDON_DIR           compare
#   tests/regress/check.sh TROVIX ADDON_DIR --update  write the references anew
#
# Frames are 64x48 at 4 frames per second over the whole document. Scenes name their
# pictures relative to the source tree (examples/pictures/...), so trovix runs there.
set -euo pipefail
trovix=$(realpath "$1")
addons=$(realpath "$2")
update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"

failed=0
count=0
for scene in "$here"/scenes/*.json; do
  name=$(basename "$scene" .json)
  reference="$here/references/$name.crc"
  "$trovix" --addons "$addons" import "$scene" "$work/$name.demo" >/dev/null
  for run in 1 4 portable; do
    out="$work/$name.$run.crc"
    jobs=${run/portable/4}
    kernels=$([[ $run == portable ]] && echo portable || echo chosen)
    TROVIX_KERNELS=$kernels "$trovix" --addons "$addons" render "$work/$name.demo" --output crc -o "$out" \
      --size 64x48 --fps 4 --jobs "$jobs" >/dev/null 2>"$work/err"
    # Scenes may leave parts of their span empty on purpose (mix-gaps): that warning is
    # expected, anything else trovix says is not.
    grep -v ': warning: no layer has an event from ' "$work/err" >"$work/said" || true
    if [[ -s "$work/said" ]]; then
      echo "$name ($run): trovix said:" >&2
      cat "$work/said" >&2
      failed=1
    fi
  done
  if [[ "$update" == "--update" ]]; then
    cp "$work/$name.1.crc" "$reference"
  fi
  for run in 1 4 portable; do
    if ! diff -u "$reference" "$work/$name.$run.crc" >&2; then
      echo "$name ($run): checksums differ from $reference" >&2
      failed=1
    fi
  done
  count=$((count + 1))
done
if [[ $count -eq 0 ]]; then
  echo "no scenes in $here/scenes" >&2
  exit 1
fi
echo "$count scenes checked"
exit $failed
