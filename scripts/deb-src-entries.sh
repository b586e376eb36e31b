#!/usr/bin/env bash
# Writes a deb-src entry for every deb entry of this machine's apt configuration, so that
# apt can fetch source packages from wherever the machine's own packages come from:
#   scripts/deb-src-entries.sh OUT_DIR [apt-config options, e.g. -o Dir::Etc=/other/etc]
# Its sources list (Dir::Etc::SourceList) and the *.list and *.sources files of its parts
# directory (Dir::Etc::SourceParts) are read, one-line and deb822 entries alike, as apt
# reads them; files of other names are left out, as apt leaves them. One-line entries go
# to OUT_DIR/sources.list, deb822 files to OUT_DIR/sources.list.d/ under their own names:
# apt takes them with -o Dir::Etc::SourceList=OUT_DIR/sources.list
# -o Dir::Etc::SourceParts=OUT_DIR/sources.list.d. Each entry keeps its URIs, suites,
# components and options (signed-by, arch, ...), only its type becomes deb-src; existing
# deb-src entries stay, commented ones are left out. The system's configuration is not
# changed.
set -euo pipefail
out=${1:?usage: deb-src-entries.sh OUT_DIR [apt-config options]}
shift
list="" parts=""
eval "$(apt-config "$@" shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
parts=${parts%/}

mkdir -p "$out/sources.list.d"
rm -f "$out/sources.list" "$out"/sources.list.d/*

# One-line entries: "deb [options] URI suite [component...]", a comment from '#' on.
one_line() {
  awk '{
    sub(/#.*/, "")
    sub(/[ \t]+$/, "")
    if ($1 == "deb") { sub(/^[ \t]*deb[ \t]+/, "deb-src "); print }
    else if ($1 == "deb-src") { sub(/^[ \t]+/, ""); print }
  }' "$1"
}

# deb822 stanzas: the Types field (any case) holding deb becomes deb-src; every other
# line, continuation lines of a field (a key block of Signed-By) and the blank lines
# between stanzas included, is kept; comment lines are left out.
deb822() {
  awk '{
    if ($0 ~ /^#/) next
    if (tolower($0) ~ /^types:/) {
      n = split(substr($0, index($0, ":") + 1), types, /[ \t]+/)
      source = 0
      for (i = 1; i <= n; i++) if (types[i] == "deb" || types[i] == "deb-src") source = 1
      if (source) { print "Types: deb-src"; next }
    }
    print
  }' "$1"
}

{
  if [ -f "$list" ]; then one_line "$list"; fi
  for file in "$parts"/*.list; do
    if [ -f "$file" ]; then one_line "$file"; fi
  done
} | awk '!seen[$0]++' >"$out/sources.list"
for file in "$parts"/*.sources; do
  if [ -f "$file" ]; then deb822 "$file" >"$out/sources.list.d/${file##*/}"; fi
done
