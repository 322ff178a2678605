#!/usr/bin/env bash
# Builds and runs the whole test suite, one named stage after the other:
#
#   release    the Release build and its suite (the benchmark programs too)
#   sanitize   the suite under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz       every fuzz target for a short fixed time (bash fuzz/run.sh
#              SECONDS for a longer run)
#   cross      the Release suite for arm64, armhf and s390x, run under
#              qemu-user (not with --native)
#   windows    qwkconv, qwkinfo and make_sample_board built for Windows
#              with mingw-w64, and run end to end under wine by the Release
#              build's windows tests (not with --native)
#
#   bash test.sh [--native]
#
# --native runs the stages of this machine only, for day-to-day work. Each
# stage says when it starts and, at the end, how long it took.
#
# Run as root on Debian it first installs what is missing (see README); run
# as anyone else it names the missing packages in one line and stops.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

native=
for arg in "$@"; do
  case $arg in
    --native) native=1 ;;
    -h | --help)
      sed -n '2,/^$/s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    *)
      echo "test.sh: unknown argument \"$arg\"; try 'bash test.sh --help'" >&2
      exit 64
      ;;
  esac
done

stages=(release sanitize fuzz)
[ -n "$native" ] || stages+=(cross windows)

# The targets of the cross stage, each built with the toolchain file of its
# Debian architecture, which names the cross compiler's triplet.
cross_targets=(arm64 armhf s390x)
cross_setting() {
  sed -n "s/^set($2 \(.*\))\$/\1/p" "cmake/toolchains/$1.cmake"
}

# shellcheck source=tools/packages.sh
. tools/packages.sh
need=()
for tool in cmake make g++ clang++ strace groff dpkg-shlibdeps file lintian; do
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
# The cross stage: Debian's cross compilers, qemu-user, GoogleTest's
# sources (built for each target), and the target's own libvterm for the
# tests (multiarch), with the target's C library at the version of this
# machine's, since two architectures of it must be the same version.
if [ -z "$native" ]; then
  libc_version=$(dpkg-query -W -f='${Version}' libc6 2>/dev/null || true)
  for arch in "${cross_targets[@]}"; do
    triplet=$(cross_setting "$arch" QWK_CROSS_TRIPLET)
    command -v "$triplet-g++" >/dev/null || need+=("g++-$triplet")
    qwk_have_package "libvterm-dev:$arch" ||
      need+=("libvterm-dev:$arch" "libc6:$arch${libc_version:+=$libc_version}")
  done
  command -v qemu-aarch64 >/dev/null || need+=(qemu-user)
  [ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
  command -v wine >/dev/null || need+=(wine wine64)
  command -v flock >/dev/null || need+=(util-linux)
fi
qwk_install_missing test.sh "${need[@]}"
if [ -n "$runtime_later" ] && ! qwk_clang_fuzzes; then
  runtime=$(qwk_fuzzer_runtime_package) || {
    echo "test.sh: no package of clang's libFuzzer runtime found" >&2
    exit 1
  }
  qwk_install_missing test.sh "$runtime"
fi

# Says why each test of the last ctest run in build directory $1 was
# skipped, from ctest's log: GoogleTest prints the reason on the line after
# "FILE:LINE: Skipped", which ctest itself does not show.
say_skips() {
  awk '/: Skipped$/ { getline why; next }
       /^\[  SKIPPED \] / && why != "" { print "test.sh: skipped " $4 ": " why; why = "" }' \
    "$1/Testing/Temporary/LastTest.log" >&2
}

run_config() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DQWKCONV_TESTS=ON -DQWKCONV_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
  say_skips "$dir"
}

stage_release() {
  # The windows tests are the windows stage's.
  run_config build -DCMAKE_BUILD_TYPE=Release -DQWKCONV_BENCH=ON -DQWKCONV_WINDOWS_BUILD=
}

stage_sanitize() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_config build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQWKCONV_SANITIZE=ON
}

stage_fuzz() {
  QWKCONV_WERROR=ON bash fuzz/run.sh 10
}

# The Release suite of each target, run under qemu-user: ctest starts every
# test through the emulator that the toolchain file names.
stage_cross() {
  local arch
  for arch in "${cross_targets[@]}"; do
    echo "test.sh: stage cross: $arch" >&2
    run_config "build-$arch" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$arch.cmake"
  done
}

# The Windows programs, then the Release build's windows tests, which run
# them under wine in its own prefix (made once, in a few seconds).
stage_windows() {
  cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
    -DQWKCONV_WERROR=ON >/dev/null
  cmake --build build-windows -j "$jobs"
  cmake -S . -B build -DQWKCONV_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
  cmake --build build -j "$jobs" --target windows_tests
  (cd build && ctest --output-on-failure -j "$jobs" -R '^Windows')
  say_skips build
}

# Sets the variable named by $1 to the CPU seconds (user and system) of this
# script's finished processes so far. `times` reports on the shell it runs
# in, so it must not run in a subshell: its output goes through a file.
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT
children_cpu() {
  times >"$cpu_file"
  printf -v "$1" '%s' "$(awk 'NR == 2 {
    for (i = 1; i <= 2; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] }
    print s }' "$cpu_file")"
}

# Runs the stages in order and stops at the first that fails; each one's
# wall-clock and CPU time are kept for the summary at the end.
summary=()
for stage in "${stages[@]}"; do
  echo "test.sh: stage $stage" >&2
  start=$SECONDS
  children_cpu cpu_start
  "stage_$stage"
  children_cpu cpu_end
  summary+=("$(printf '%-10s %5d s wall %6.0f s CPU' "$stage" $((SECONDS - start)) \
    "$(awk -v a="$cpu_start" -v b="$cpu_end" 'BEGIN { print b - a }')")")
done
echo "test.sh: all stages passed" >&2
printf 'test.sh:   %s\n' "${summary[@]}" >&2
