#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a Release build, and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz target
# for a short fixed time (bash fuzz/run.sh SECONDS for a longer run).
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_config build -DCMAKE_BUILD_TYPE=Release -DQWKCONV_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQWKCONV_SANITIZE=ON
bash fuzz/run.sh 10
