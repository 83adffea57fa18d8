#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#   BUILD_DIR=<dir>  build folder (default: build)
# The program runs from <build>/bin, where its pictures, icons and help page are; on a machine
# without a desktop, start it under a virtual display: xvfb-run -a bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)" --target murex21
exec "$build_dir/bin/murex21" "$@"
