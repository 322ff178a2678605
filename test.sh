#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a Release build, and a build under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz target
# for a short fixed time (bash fuzz/run.sh SECONDS for a longer run).
#
# Run as root on Debian it first installs what is missing (see README); run
# as anyone else it names the missing packages in one line and stops.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

# shellcheck source=tools/packages.sh
. tools/packages.sh
need=()
for tool in cmake make g++ clang++ strace groff dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    case $tool in
      clang++) need+=(clang) ;;
      groff) need+=(groff-base) ;;
      dpkg-shlibdeps) need+=(dpkg-dev) ;;
      *) need+=("$tool") ;;
    esac
  fi
done
qwk_have_header gtest/gtest.h || need+=(libgtest-dev)
qwk_have_header gmock/gmock.h || need+=(libgmock-dev)
qwk_have_header nlohmann/json.hpp || need+=(nlohmann-json3-dev)
qwk_have_header vterm.h || need+=(libvterm-dev)
# clang's package only recommends its libFuzzer and sanitizer runtimes. Which
# package holds them follows from clang's version; on a machine that has
# neither clang nor apt's package lists yet, that is known only once clang
# is in.
runtime_later=
if ! qwk_clang_fuzzes; then
  if runtime=$(qwk_fuzzer_runtime_package); then
    need+=("$runtime")
  elif [ "$(id -u)" = 0 ]; then
    runtime_later=1
  else
    need+=(libclang-rt-N-dev)
  fi
fi
qwk_install_missing test.sh "${need[@]}"
if [ -n "$runtime_later" ] && ! qwk_clang_fuzzes; then
  runtime=$(qwk_fuzzer_runtime_package) || {
    echo "test.sh: no package of clang's libFuzzer runtime found" >&2
    exit 1
  }
  qwk_install_missing test.sh "$runtime"
fi

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DQWKCONV_TESTS=ON -DQWKCONV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_config build -DCMAKE_BUILD_TYPE=Release -DQWKCONV_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_config build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQWKCONV_SANITIZE=ON
QWKCONV_WERROR=ON bash fuzz/run.sh 10
