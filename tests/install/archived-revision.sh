#!/usr/bin/env bash
# Sources unpacked from `git archive` (no .git) still know their revision: git writes the
# commit into cmake/revision.txt as it archives them, and --version shows it.
#   archived-revision.sh CMAKE SOURCE_DIR
source "$(dirname "$0")/common.sh"
cmake=$1 sources=$2
if ! git -C "$sources" rev-parse --git-dir > /dev/null 2>&1; then
  echo "not a git checkout: nothing to archive"
  exit 0
fi
commit=$(git -C "$sources" rev-parse HEAD)
mkdir "$work/unpacked"
git -C "$sources" archive HEAD cmake | tar -x -C "$work/unpacked"
"$cmake" -DSOURCE_DIR="$work/unpacked" -DOUTPUT="$work/Revision.cpp" -P "$work/unpacked/cmake/TrovixRevision.cmake"
grep -q "\"git ${commit:0:12}\"" "$work/Revision.cpp" || fail "revision of the archive: $(cat "$work/Revision.cpp")"
# A packager's own text wins.
"$cmake" -DSOURCE_DIR="$work/unpacked" -DOUTPUT="$work/Revision.cpp" "-DREVISION=debian 0.1.0-1" \
  -P "$work/unpacked/cmake/TrovixRevision.cmake"
grep -q '"debian 0.1.0-1"' "$work/Revision.cpp" || fail "given revision: $(cat "$work/Revision.cpp")"
echo "the archive of ${commit:0:12} knows it"
