#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a given time.
#   scripts/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
# Seeds come from tests/fuzz/corpus/<target>/; new inputs go to build-fuzz/corpus/<target>/
# and crashes to build-fuzz/crashes/. The repository's corpus is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DTLR55_FUZZ=ON -DTLR55_BUILD_TESTS=OFF \
    -DTLR55_BUILD_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=($(cd tests/fuzz/corpus && ls -d */ | tr -d /))
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz-}"
mkdir -p build-fuzz/crashes
status=0
for t in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$t"
    rm -f build-fuzz/crashes/"$t"-*
    echo "== fuzz-$t for ${seconds}s"
    QT_QPA_PLATFORM=offscreen build-fuzz/bin/fuzz-$t -max_total_time="$seconds" \
        -artifact_prefix="build-fuzz/crashes/$t-" -print_final_stats=1 \
        "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" 2>&1 |
        grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' ||
        true
    if ls build-fuzz/crashes/"$t"-* >/dev/null 2>&1; then
        status=1
    fi
done
exit $status
