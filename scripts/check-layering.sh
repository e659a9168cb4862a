#!/usr/bin/env bash
# Checks that no folder includes a header of a folder above it. The libraries, lowest first:
#   base < text < data < comm < core < ui < app, and cli beside ui (it may use core and below).
# tests/<folder> follow the rule of the folder they test; tools/radiosim may use comm and below,
# tools/pictures (like app) ui and below.
# Prints every offending include and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
    case "$1" in
        base) echo 0 ;; text) echo 1 ;; data) echo 2 ;; comm) echo 3 ;; core) echo 4 ;;
        ui | cli) echo 5 ;; app | tools-pictures) echo 6 ;; tools-radiosim) echo 3 ;;
        *) echo -1 ;;
    esac
}

status=0
while IFS= read -r -d '' file; do
    case "$file" in
        src/*) folder=${file#src/} ;;
        tests/*) folder=${file#tests/} ;;
        tools/*) folder=tools-${file#tools/} ;;
        *) continue ;;
    esac
    folder=${folder%%/*}
    own=$(rank "$folder")
    [ "$own" -ge 0 ] || continue
    while IFS= read -r line; do
        included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z]+)\/.*/\1/' <<<"$line")
        theirs=$(rank "$included")
        [ "$theirs" -ge 0 ] || continue
        # cli and ui stand side by side: neither includes the other.
        if [ "$theirs" -gt "$own" ] || { [ "$theirs" -eq 5 ] && [ "$own" -eq 5 ] && [ "$included" != "$folder" ]; } ||
            { [ "$own" -eq 6 ] && [ "$included" = cli ]; }; then
            echo "$file: includes $included/ from $folder/: $line"
            status=1
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$file" || true)
done < <(find src tests tools -name '*.h' -print0 -o -name '*.cpp' -print0)

if [ "$status" -eq 0 ]; then
    echo "layering OK"
fi
exit "$status"
