#!/usr/bin/env bash
# Draws the README's pictures again from the built program: builds tlr55-pictures in build/
# and writes docs/main-window.png and docs/common-sheet.png, offscreen. The pictures that are
# only for a look by eye (the memory-channel grid alone, every image drawn in code, enlarged)
# go to build/pictures/. Look at the results before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build --target tlr55-pictures
export QT_QPA_PLATFORM=offscreen
build/bin/tlr55-pictures docs main-window common-sheet
build/bin/tlr55-pictures build/pictures memory-sheet images
