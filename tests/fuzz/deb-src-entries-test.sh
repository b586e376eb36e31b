#!/usr/bin/env bash
# scripts/deb-src-entries.sh on an apt configuration of its own (one-line and deb822
# entries, options, comments, a key block, files apt leaves out): the deb-src twins it
# writes, and apt reading them as source indexes (--print-uris, nothing is fetched).
# build-fuzz-ffmpeg.sh names no host of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
etc=$work/etc
mkdir -p "$etc/sources.list.d"
failures=0
check() { # what expected actual
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1"; echo "--- expected"; echo "$2"; echo "--- got"; echo "$3"
    failures=$((failures + 1))
  fi
}

cat >"$etc/sources.list" <<'EOF'
# the machine's mirror
deb http://mirror.example/debian bookworm main contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://other.example/debian bookworm-updates main # a comment
   deb-src http://mirror.example/debian bookworm main contrib
# deb http://commented.example/debian bookworm main
deb-src http://mirror.example/debian bookworm main contrib
EOF
cat >"$etc/sources.list.d/extra.list" <<'EOF'
deb http://extra.example/repo stable main
EOF
cat >"$etc/sources.list.d/vendor.sources" <<'EOF'
# a vendor's
Types: deb deb-src
URIs: http://vendor.example/debian
Suites: bookworm bookworm-security
Components: main non-free
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBF-not-a-real-key
 -----END PGP PUBLIC KEY BLOCK-----

types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no
EOF
echo "deb http://left-out.example/debian bookworm main" >"$etc/sources.list.d/old.list.disabled"

bash "$root/scripts/deb-src-entries.sh" "$work/out" -o Dir::Etc="$etc"

check "one-line entries" "deb-src http://mirror.example/debian bookworm main contrib
deb-src [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://other.example/debian bookworm-updates main
deb-src http://extra.example/repo stable main" "$(cat "$work/out/sources.list")"
check "deb822 files under their names" "vendor.sources" "$(ls "$work/out/sources.list.d")"
check "deb822 entries" "Types: deb-src
URIs: http://vendor.example/debian
Suites: bookworm bookworm-security
Components: main non-free
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBF-not-a-real-key
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb-src
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no" "$(cat "$work/out/sources.list.d/vendor.sources")"

# apt takes them as source indexes, the one left disabled out.
mkdir -p "$work/lists/partial"
uris=$(apt-get -q -o Dir::Etc::SourceList="$work/out/sources.list" -o Dir::Etc::SourceParts="$work/out/sources.list.d" \
         -o Dir::State::Lists="$work/lists" --print-uris update 2>&1 | grep -o "'[^']*'" | tr -d "'" | grep -v Release | sort)
check "the indexes apt would fetch" "http://extra.example/repo/dists/stable/main/source/Sources.xz
http://mirror.example/debian/dists/bookworm/contrib/source/Sources.xz
http://mirror.example/debian/dists/bookworm/main/source/Sources.xz
http://other.example/debian/dists/bookworm-updates/main/source/Sources.xz
http://vendor.example/debian/dists/bookworm-security/main/source/Sources.xz
http://vendor.example/debian/dists/bookworm-security/non-free/source/Sources.xz
http://vendor.example/debian/dists/bookworm/main/source/Sources.xz
http://vendor.example/debian/dists/bookworm/non-free/source/Sources.xz" "$uris"

hosts=$(grep -nE '[a-z]+://' "$root/scripts/build-fuzz-ffmpeg.sh" || true)
check "build-fuzz-ffmpeg.sh names no host" "" "$hosts"

if [ "$failures" -gt 0 ]; then
  echo "deb-src entries: $failures checks failed"
  exit 1
fi
echo "deb-src entries: all checks passed"
