#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
#   BUILD_DIR=<dir>  build folder (default: build)
#   BUILD_TYPE=<t>   CMake build type (default: RelWithDebInfo)
#   SANITIZE=1       build with AddressSanitizer and UndefinedBehaviorSanitizer
#   CI=true          treat compiler warnings as errors
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${BUILD_DIR:-build}
args=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
[ "${CI:-}" = "true" ] && args+=(-DMUREX_WERROR=ON)
if [ "${SANITIZE:-0}" = "1" ]; then
  args+=(-DMUREX_SANITIZE=ON -DMUREX_BENCH=OFF)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:suppressions=$PWD/scripts/asan.supp}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

cmake -S . -B "$build_dir" "${args[@]}"
cmake --build "$build_dir" -j"$(nproc)"
if [ "${SANITIZE:-0}" = "1" ]; then
  # Processes that load the X platform plugin or the printing support are checked for leaks without
  # scanning thread-local storage (the checker's thread walk crashes on the printing support's
  # threads); what system libraries keep there is listed in scripts/lsan.supp.
  x_tests='^(app_program_under_xvfb|app_two_desktops|ViewPaint\.|Screen\.|ComposeScreens\.|DialogScreens\.|StartupScreens\.|PeerWindowsScreens\.|ViewsScreenshot\.)'
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)" -E "$x_tests"
  LSAN_OPTIONS="use_tls=0:suppressions=$PWD/scripts/lsan.supp" \
    ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)" -R "$x_tests"
else
  ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)"
fi
