#!/usr/bin/env bash
# Builds the Debian package from a build folder, configuring and building it first where
# needed:
#   scripts/make-deb.sh [BUILD_DIR]        (build/ by default)
# The package is BUILD_DIR/tlr55_<version>_<arch>.deb; its path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
fi
cmake --build "$build" >&2
rm -f "$build"/tlr55_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/tlr55_*.deb
