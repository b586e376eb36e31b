#!/usr/bin/env bash
# Installs every Debian package Trovix needs to build, test and benchmark.
# Safe to run again: apt-get install skips what is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential g++ clang libclang-rt-14-dev cmake ninja-build pkg-config git
  # the fuzz build's own FFmpeg: unpacking Debian's ffmpeg source package
  dpkg-dev
  # libraries
  libfltk1.3-dev libx11-dev zlib1g-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libstb-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev
  # tempo detection (trovix tempo --detect), opened on first use
  libaubio-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the frei0r plug-ins: the header, and the hosts they are tested in (ffmpeg's frei0r
  # filter and source, MLT's melt)
  frei0r-plugins-dev melt
  # test-only tools (gdb: the stacks of a host program that hangs in the frei0r tests)
  xvfb xauth xdotool x11-utils x11-apps imagemagick ffmpeg parallel gdb
  # installing and packaging: the man pages read back, the Debian package checked, the
  # desktop entry and MIME type checked, the shell completion run in bash and zsh
  man-db lintian desktop-file-utils shared-mime-info libglib2.0-bin librsvg2-bin bash-completion zsh
  # the farm test's one-node Slurm cluster
  slurm-wlm munge
  # benchmarks
  time valgrind
  # scripts (effect pictures)
  python3
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
