#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs every target for the
# budget, several at a time:
#
#   bash fuzz/run.sh [seconds per target, default 60]
#
# Seeds are made afresh by make_seeds; what the fuzzer finds is kept in
# build-fuzz/fuzz/corpus/TARGET for the next run. Every input that once broke
# a property or tripped a sanitizer is kept in fuzz/regressions/TARGET/ and
# run again before the timed fuzzing, which stops there when one still
# fails; a run that finds a new one puts it there too and says so, to be
# committed with the mend.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
dir=build-fuzz

cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQWKCONV_WERROR="${QWKCONV_WERROR:-OFF}" \
  -DQWKCONV_FUZZ=ON -DQWKCONV_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target qwk_fuzz

out=$dir/fuzz
kept=fuzz/regressions
rm -rf "$out/seeds" "$out/logs" "$out/artifacts"
mkdir -p "$out/logs"
"$out/make_seeds" "$out/seeds"

# Each target with the longest input it takes: a record and what follows it,
# or an answer line with room to spare.
targets=(
  "parse_number_fuzz 300"
  "expand_path_fuzz 600"
  "strip_code_pairs_fuzz 300"
  "status_rec_fuzz 6253"
  "board_rec_fuzz 640"
  "key_decoder_fuzz 512"
  "utf8_decoder_fuzz 8"
  "board_check_fuzz 12500"
)

fuzz_target() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$out/$1" -timeout=10 "${@:2}"
}

# The kept inputs first: each target runs every one of its own once.
replayed=0
for entry in "${targets[@]}"; do
  name=${entry%% *}
  inputs=()
  [ -d "$kept/$name" ] && mapfile -t inputs < <(find "$kept/$name" -type f | sort)
  [ "${#inputs[@]}" -gt 0 ] || continue
  if fuzz_target "$name" "${inputs[@]}" >"$out/logs/$name.replay.log" 2>&1; then
    printf '%-22s ok      %d kept inputs\n' "$name" "${#inputs[@]}"
  else
    printf '%-22s FAILED  on a kept input of %s, log %s\n' "$name" "$kept/$name" \
      "$out/logs/$name.replay.log"
    grep -E 'property does not hold|ERROR: |runtime error|SUMMARY|^Running: ' \
      "$out/logs/$name.replay.log" | head -n 8 || true
    replayed=1
  fi
done
if [ "$replayed" != 0 ]; then
  echo "fuzz: a kept input still fails; no timed fuzzing until it passes"
  exit 1
fi

run_target() {
  local name=$1 max_len=$2
  mkdir -p "$out/corpus/$name" "$out/artifacts/$name"
  local corpora=("$out/corpus/$name" "$out/seeds/$name")
  [ -d "$kept/$name" ] && corpora+=("$kept/$name")
  local rc=0
  fuzz_target "$name" -max_total_time="$budget" -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name/" \
    "${corpora[@]}" >"$out/logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$out/logs/$name.rc"
}

for entry in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  # shellcheck disable=SC2086
  run_target $entry &
done
wait

failed=0
passes=0
failures=0
for entry in "${targets[@]}"; do
  name=${entry%% *}
  rc=$(cat "$out/logs/$name.rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$name.log")
  corpus=$(find "$out/corpus/$name" -type f | wc -l)
  if [ "$rc" = 0 ]; then
    printf '%-22s ok      %10s executions in %ss, corpus %s\n' "$name" "${runs:-?}" "$budget" "$corpus"
    passes=$((passes + 1))
  else
    failed=1
    failures=$((failures + 1))
    printf '%-22s FAILED  (exit %s), log %s\n' "$name" "$rc" "$out/logs/$name.log"
    grep -E 'property does not hold|ERROR: |runtime error|SUMMARY|Test unit written' \
      "$out/logs/$name.log" | head -n 8 || true
    # The failing input stays found: the next run replays it before anything else.
    mkdir -p "$kept/$name"
    for found in "$out/artifacts/$name"/*; do
      [ -f "$found" ] || continue
      cp "$found" "$kept/$name/"
      echo "  kept as $kept/$name/$(basename "$found"): replayed by every run from now on;" \
        "commit it with the mend (git add $kept/$name)"
    done
  fi
done
echo "fuzz: $passes passed, $failures failed"
exit "$failed"
