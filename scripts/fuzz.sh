#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time over its seed corpus.
#   FUZZ_SECONDS=<n>  time per target (default: 60); the targets run side by side
#   BUILD_DIR=<dir>   build folder (default: build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMUREX_FUZZ=ON -DMUREX_TESTS=OFF -DMUREX_BENCH=OFF
cmake --build "$build_dir" -j"$(nproc)" --target fuzzers

shopt -s nullglob
targets=("$build_dir"/fuzz-bin/*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi

logs=$(mktemp -d)
declare -A pids
for target in "${targets[@]}"; do
  name=$(basename "$target")
  work=$(mktemp -d)
  seeds=fuzz/corpus/$name
  [ -d "$seeds" ] || seeds=""
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work" $seeds >"$logs/$name.log" 2>&1 &
  pids[$name]=$!
done

failed=0
for name in "${!pids[@]}"; do
  if wait "${pids[$name]}"; then
    echo "fuzz $name: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FAILED"
    tail -n 60 "$logs/$name.log"
    failed=1
  fi
done
exit $failed
