#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tlr55
exec build/bin/tlr55 "$@"
