#!/usr/bin/env bash
# Tries qwkconv on a scratch copy of the sample board: builds the programs,
# makes the sample (a 2.6E board that lived in C:\BBS), lets you run the
# conversion on the copy, then shows what changed and whether the copy is
# ready for QWK mail. The sample itself and your own files are never touched;
# the copy of the last try is replaced. Ends with qwkconv's own exit code when
# the conversion did not complete, so a script can tell.
#
# Needs cmake, make and a C++20 compiler; run as root on Debian it installs
# those that are missing. Builds in build-sample/; with QWKCONV_BUILT=DIR it
# takes the programs already built in DIR instead.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QWKCONV_BUILT:-build-sample}
case $build in /*) ;; *) build=$PWD/$build ;; esac
if [ -z "${QWKCONV_BUILT:-}" ]; then
  # shellcheck source=tools/packages.sh
  . tools/packages.sh
  need=()
  for tool in cmake make g++; do
    command -v "$tool" >/dev/null || need+=("$tool")
  done
  qwk_install_missing try_sample.sh "${need[@]}"
  echo "Building qwkconv, qwkinfo and make_sample_board in $build ..."
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQWKCONV_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target qwkconv qwkinfo make_sample_board >/dev/null
fi
qwkconv=$build/qwkconv
qwkinfo=$build/qwkinfo
make_sample_board=$build/make_sample_board

# The pristine sample, made afresh, and the copy that the conversion works on.
sample=$build/sample
work=$build/try
if [ -e "$work" ]; then
  echo "The copy of the last try in $work is replaced by a fresh one."
fi
rm -rf "$sample" "$work"
"$make_sample_board" "$sample/BBS"
mkdir -p "$work"
cp -R "$sample/BBS" "$work/BBS"

# No drive table: run in the copy, both programs find from its STATUS.DAT
# that drive C: is the scratch directory, so the copy is C:\BBS, where the
# sample says the board lives.
unset QWKCONV_DRIVES
cd "$work/BBS"
"$qwkinfo" >"$work/before.txt"

echo
echo "The sample board (qwkinfo, C:\\BBS = $work/BBS):"
echo
cat "$work/before.txt"
echo
echo "Now qwkconv runs on the copy. Answer its questions; Enter keeps the"
echo "value in brackets. Ctrl-C stops it without writing STATUS.DAT."
echo
printf 'Press Enter to start qwkconv ... '
read -r _ || true

status=0
"$qwkconv" || status=$?
echo
echo "qwkconv ended with exit code $status."

"$qwkinfo" >"$work/after.txt" || true
echo
echo "What changed (qwkinfo before and after):"
echo
diff -u --label before --label after "$work/before.txt" "$work/after.txt" || true
echo
for file in STATUS.DAT MBOARDS.DAT; do
  changed=$(cmp -l "$sample/BBS/$file" "$work/BBS/$file" 2>/dev/null | wc -l || true)
  echo "$file: $changed of $(wc -c <"$sample/BBS/$file") bytes changed."
done
echo
echo "The converted copy stays in $work/BBS,"
echo "the untouched sample in $sample/BBS."
echo
echo "Is the copy ready for QWK mail? (qwkinfo --check)"
echo
"$qwkinfo" --check || true
# A conversion that did not complete is this script's failure too.
exit "$status"
