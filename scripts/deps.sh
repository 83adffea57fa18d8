#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the program need.
# Run as root (or through sudo) on Debian 12 or later.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev       # fuzz targets: one clang, with its libFuzzer and sanitizer runtimes
  # window system, sockets, sound
  qt6-base-dev qt6-multimedia-dev libgl-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libgmp-dev zlib1g-dev              # reference implementations, used by tests and benchmarks only
  locales                            # the two locales of the locale-independence tests (below)
  manpages-ja                        # Japanese text for the compression benchmark corpus
  iproute2 procps                    # network namespaces for tests between hosts
  xvfb xauth                         # running the program on a headless machine
  xdotool x11-utils                  # typed input and window state for the tests that drive the running program
  fonts-dejavu-core                  # a font for the offscreen widget and drawing tests
  fonts-ipafont-gothic               # Japanese text in the windows and their screenshots
)

# The number and date texts are checked under these locales (the tests skip where one is missing).
test_locales=(de_DE fr_FR)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

for name in "${test_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$name\.utf-\?8" || $SUDO localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
done
