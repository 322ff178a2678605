#!/usr/bin/env bash
# The benchmark: qwkconv against the floor programs, start-up, --help, the
# board pass of 1,000, 10,000 and 65,536 boards, peak memory up to 300,000
# boards, instructions, heap allocations and host calls per board, and qwkinfo's memory and
# time at 1 and 4,000,000 board records.
# Builds a Release build of its own in build-bench/, makes the boards in a
# temporary directory, and writes the figures into BENCHMARKS.md between the
# results markers (and to standard output).
#
#   bash bench/run.sh [REPEATS]     (default 9)
#
# The boards go on /dev/shm when there is one, so that the disk's writeback of
# one run's records does not fall into the next run; BENCH_SITES=DIR puts
# them under DIR instead (a disk, to measure it too). BENCH_QWKCONV=BIN
# measures another qwkconv binary (an older build, say) against the same
# floors; its figures are only printed, BENCHMARKS.md stays as it is.
# BENCH_START_ONLY=1 measures start-up alone, and also only prints.
# The pass's medians are also drawn, by gnuplot, into docs/pass-cost.svg,
# which BENCHMARKS.md shows beside its tables.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-9}
jobs=$(nproc 2>/dev/null || echo 2)

if ! grep -q '^<!-- results begin -->$' BENCHMARKS.md || ! grep -q '^<!-- results end -->$' BENCHMARKS.md; then
  echo "bench: BENCHMARKS.md has lost its results markers" >&2
  exit 1
fi

# shellcheck source=tools/packages.sh
. tools/packages.sh
need=()
command -v strace >/dev/null || need+=(strace)
command -v gnuplot >/dev/null || need+=(gnuplot-nox)
command -v valgrind >/dev/null || need+=(valgrind)
qwk_install_missing bench/run.sh "${need[@]}"

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQWKCONV_TESTS=OFF -DQWKCONV_BENCH=ON >/dev/null
cmake --build build-bench -j "$jobs" >/dev/null

if [[ -n ${BENCH_SITES:-} ]]; then
  sites=$(mktemp -d "$BENCH_SITES/qwkconv-bench.XXXXXX")
elif [[ -d /dev/shm && -w /dev/shm ]]; then
  sites=$(mktemp -d /dev/shm/qwkconv-bench.XXXXXX)
else
  sites=$(mktemp -d)
fi
results=$(mktemp)
trap 'rm -rf "$sites" "$results" "$results.md" "$results.plot" "$results.svg"' EXIT
# The programs timed run as copies, each written whole as an install writes
# it: the linker writes its output piecewise, and on a file system with
# large page-cache folios (ext4 on a recent kernel) the same bytes then start
# some 25 microseconds slower, more for the larger program. Every program
# is treated alike.
installed=build-bench/installed
rm -rf "$installed"
mkdir -p "$installed"
cp "${BENCH_QWKCONV:-build-bench/qwkconv}" "$installed/qwkconv"
cp build-bench/qwkinfo build-bench/bench/floor_start build-bench/bench/floor_start_static \
  build-bench/bench/floor_help build-bench/bench/floor_pass "$installed/"

for boards in 1 1000 10000 65536 300000; do
  build-bench/bench/make_bench_board "$sites/$boards" "$boards"
done

{
  echo "Run of $(date -u +%Y-%m-%d) on $(nproc) cores ($(uname -m), Linux $(uname -r)), boards on"
  echo "$(df -T "$sites" | awk 'NR == 2 { print $2 }'), with \`bash bench/run.sh $repeats\`."
  echo
  build-bench/bench/bench_driver --qwkconv "$installed/qwkconv" \
    --floor-start "$installed/floor_start" --floor-start-static "$installed/floor_start_static" \
    --floor-help "$installed/floor_help" --floor-pass "$installed/floor_pass" \
    --count-allocs build-bench/bench/libcount_allocs.so --spawn build-bench/bench/bench_spawn \
    --sites "$sites" --repeats "$repeats" --strace "$(command -v strace)" \
    --valgrind "$(command -v valgrind)" \
    --plot-data "$results.plot"
  [[ -n ${BENCH_START_ONLY:-} ]] ||
    build-bench/bench/viewer_memory --qwkinfo "$installed/qwkinfo" --sites "$sites"
} >"$results"
cat "$results"
[[ -z ${BENCH_QWKCONV:-} && -z ${BENCH_START_ONLY:-} ]] || exit 0

columns=$(awk '/^[0-9]/ { print NF; exit }' "$results.plot")
gnuplot -e "data='$results.plot'; columns=$columns; picture='$results.svg'" bench/pass_cost.gp
mv "$results.svg" docs/pass-cost.svg

# The figures replace what stands between the markers; the notes around them stay.
awk -v results="$results" '
  /^<!-- results begin -->$/ { print; while ((getline line < results) > 0) print line; skip = 1; next }
  /^<!-- results end -->$/ { skip = 0 }
  !skip { print }
' BENCHMARKS.md >"$results.md"
mv "$results.md" BENCHMARKS.md
