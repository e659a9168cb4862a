#!/usr/bin/env bash
# Runs COUNT clone operations in a row in one controller against tlr55-radiosim, each with a
# random fault (the seed is printed; TLR55_SOAK_SEED repeats a run), first in the ordinary
# build (open files, timers, resident memory), then under AddressSanitizer (leaks).
#   scripts/soak.sh [COUNT]          COUNT defaults to 300
#   TLR55_SOAK_SANITIZED=0 skips the sanitized run.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-300}
export TLR55_SOAK_COUNT=$count
export TLR55_SOAK_SEED=${TLR55_SOAK_SEED:-$(date +%s)}
export QT_QPA_PLATFORM=offscreen
scripts/install-deps.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target tlr55-soak tlr55-radiosim
echo "== soak: $count operations, seed $TLR55_SOAK_SEED"
build/bin/tlr55-soak --gtest_brief=1

if [ "${TLR55_SOAK_SANITIZED:-1}" != 0 ]; then
    if [ ! -f build-asan/CMakeCache.txt ]; then
        cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
            -DTLR55_SANITIZE=ON -DTLR55_BUILD_BENCH=OFF >/dev/null
    fi
    cmake --build build-asan --target tlr55-soak tlr55-radiosim
    echo "== soak under AddressSanitizer: $count operations, seed $TLR55_SOAK_SEED"
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
        UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        build-asan/bin/tlr55-soak --gtest_brief=1
fi
