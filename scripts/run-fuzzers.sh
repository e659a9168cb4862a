#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a given time.
#   scripts/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#   scripts/run-fuzzers.sh --campaign HOURS [TARGET...]
# Every run starts from tests/fuzz/corpus/<target>/ and, when it ends, merges what it found
# there (only inputs that reach new code, minimised by libFuzzer's -merge=1), so that every
# later run starts from everything learned. Crashes go to build-fuzz/crashes/ and fail the run.
# A campaign runs the targets in turn in slices of 10 minutes, in the background at the lowest
# priority, until HOURS have passed; it keeps its log and a summary per target (runs, coverage,
# corpus size) in build-fuzz/campaign/.
set -euo pipefail
cd "$(dirname "$0")/.."

campaign_hours=
if [ "${1:-}" = --campaign ]; then
    campaign_hours=${2:?"--campaign needs HOURS"}
    shift 2
    seconds=600
else
    seconds=${1:-60}
    shift || true
fi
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

# Runs target t for $2 seconds, merges its finds into the repository's corpus and prints
# "RESULT <target> <runs> <coverage> <corpus files>". Returns 1 on a crash.
fuzz_one() {
    local t=$1 time=$2 log
    local scratch=build-fuzz/corpus/$t
    mkdir -p "$scratch" "tests/fuzz/corpus/$t"
    rm -f build-fuzz/crashes/"$t"-*
    log=$(mktemp)
    QT_QPA_PLATFORM=offscreen build-fuzz/bin/fuzz-$t -max_total_time="$time" \
        -artifact_prefix="build-fuzz/crashes/$t-" -print_final_stats=1 \
        "$scratch" "tests/fuzz/corpus/$t" >"$log" 2>&1 || true
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" || true
    local runs cov
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    rm -f "$log"
    # A slow unit is only noted (a loaded machine makes any input slow); a crash, a leak, a
    # timeout or running out of memory fails the run.
    if ls build-fuzz/crashes/"$t"-{crash,leak,timeout,oom}-* >/dev/null 2>&1; then
        echo "RESULT $t ${runs:-0} ${cov:-0} $(ls "tests/fuzz/corpus/$t" | wc -l) CRASH"
        return 1
    fi
    # Keeps only what adds coverage to what the repository already holds.
    QT_QPA_PLATFORM=offscreen build-fuzz/bin/fuzz-$t -merge=1 "tests/fuzz/corpus/$t" "$scratch" \
        >/dev/null 2>&1 || true
    rm -rf "$scratch"
    echo "RESULT $t ${runs:-0} ${cov:-0} $(ls "tests/fuzz/corpus/$t" | wc -l)"
}

if [ -n "$campaign_hours" ]; then
    dir=build-fuzz/campaign
    mkdir -p "$dir"
    stamp=$(date -u +%Y%m%dT%H%M%SZ)
    log=$dir/$stamp.log
    summary=$dir/$stamp.summary
    export -f fuzz_one
    (
        # At the lowest priority: a campaign only uses what the machine leaves over.
        renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true
        end=$(($(date +%s) + $(awk "BEGIN{print int($campaign_hours*3600)}")))
        while [ "$(date +%s)" -lt "$end" ]; do
            for t in "${targets[@]}"; do
                left=$((end - $(date +%s)))
                [ "$left" -gt 0 ] || break
                slice=$((left < seconds ? left : seconds))
                echo "== $(date -u +%FT%TZ) fuzz-$t for ${slice}s"
                fuzz_one "$t" "$slice" || true
            done
        done
        # Per target: the runs summed, the newest coverage, the corpus size.
        grep '^RESULT' "$log" | awk -v date="$(date -u +%F)" '
            { runs[$2] += $3; cov[$2] = $4; files[$2] = $5; if ($6 == "CRASH") crash[$2] = 1 }
            END { for (t in runs) printf "%s runs=%d coverage=%d corpus=%d%s date=%s\n",
                  t, runs[t], cov[t], files[t], (t in crash) ? " CRASHED" : "", date }' |
            sort >"$summary"
        echo "== campaign ended; summary in $summary"
    ) >"$log" 2>&1 </dev/null &
    echo "campaign of $campaign_hours h started in the background (pid $!)"
    echo "log: $log"
    echo "summary when it ends: $summary"
    exit 0
fi

status=0
for t in "${targets[@]}"; do
    echo "== fuzz-$t for ${seconds}s"
    fuzz_one "$t" "$seconds" || status=1
done
exit $status
