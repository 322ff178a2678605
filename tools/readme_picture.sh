#!/usr/bin/env bash
# Makes README's picture of the dialogue, docs/dialogue.svg, from a real run
# of qwkconv in a pseudo-terminal: the board pass on the sample board, drawn
# by libvterm as a terminal of 80 by 25 shows it. The test suite checks that
# the picture still shows what qwkconv shows.
#
# Builds in build/ with the test suite (its packages: bash test.sh installs
# them on Debian).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQWKCONV_TESTS=ON >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target qwkconv make_readme_picture >/dev/null
build/tests/harness/make_readme_picture build/qwkconv docs/dialogue.svg
echo "readme_picture.sh: wrote docs/dialogue.svg"
