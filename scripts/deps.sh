#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the program need.
# Run as root (or through sudo) on Debian 12 or later.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev          # libFuzzer and the sanitizer runtimes for fuzz targets
  # window system, sockets, sound
  qt6-base-dev qt6-multimedia-dev libgl-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgmp-dev zlib1g-dev              # reference implementations, used by tests and benchmarks only
  locales-all                        # locale-independence tests (de_DE, fr_FR)
  manpages-ja                        # Japanese text for the compression benchmark corpus
  iproute2 procps                    # network namespaces for tests between hosts
  xvfb xauth                         # running the program on a headless machine
  xdotool x11-utils                  # typed input and window state for the tests that drive the running program
  fonts-dejavu-core                  # a font for the offscreen widget and drawing tests
  fonts-ipafont-gothic               # Japanese text in the windows and their screenshots
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
