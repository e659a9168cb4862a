#!/usr/bin/env bash
# Tests the bash completion of tlr55-cli:
#   test-completion.sh COMPLETION_FILE TLR55_CLI
# First its lists against the program (the commands and options of --help, the sheets the
# program takes for --sheet), then what it offers for typed command lines, in a folder with
# one file of each kind.
set -uo pipefail
completion=$1
cli=$2
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}
# shellcheck source=/dev/null
source "$completion"

help=$("$cli" --help)
commands=$(awk '/^Options:$/ { exit } /^  [a-z][a-z-]*( |$)/ { print $1 }' <<<"$help" | sort -u)
[ "$commands" = "$(tr ' ' '\n' <<<"$_tlr55_cli_commands" | sort -u)" ] ||
    fail "the commands differ from --help: $(echo $commands)"
offered=$(for c in "" $_tlr55_cli_commands; do _tlr55_cli_options "$c"; done | tr ' ' '\n' | sort -u)
for option in $(grep -oE '^ +(-[a-z], )?--[a-z][a-z0-9-]*' <<<"$help" | grep -oE -- '-[a-z]|--[a-z0-9-]+'); do
    grep -qxF -- "$option" <<<"$offered" || fail "option $option of --help is never offered"
done
# An unknown sheet makes the program list the calls it takes.
sheets=$("$cli" export --sheet '?' none.qcf 2>&1 | awk '/^  [^ ]/ { print $1 }')
[ "$sheets" = "$(printf '%s\n' "${_tlr55_cli_sheets[@]}")" ] ||
    fail "the sheets differ from the program's: $(echo $sheets)"
flags=$(grep -oE 'subset of +[a-z,-]+' <<<"$(tr -d '\n' <<<"$help" | tr -s ' ')" | sed 's/.* //')
[ "$(tr ',' '\n' <<<"$flags" | sort)" = "$(tr ' ' '\n' <<<"$_tlr55_cli_flags" | sort)" ] ||
    fail "the flags differ from --help: $flags"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
touch radio.qcf OLD.QCF channels.csv out.pdf notes.txt
mkdir folder

# the command line up to the cursor (the last word is the one completed) | what it offers
cases=(
    "tlr55-cli |check diff export import info new print read restore setup write"
    "tlr55-cli ex|export"
    "tlr55-cli -|--help --help-all --version -h -v"
    "tlr55-cli export |OLD.QCF folder radio.qcf"
    "tlr55-cli export --model 1 |OLD.QCF folder radio.qcf"
    "tlr55-cli export radio.qcf |"
    "tlr55-cli import radio.qcf |channels.csv folder"
    "tlr55-cli import radio.qcf channels.csv -o |OLD.QCF folder radio.qcf"
    "tlr55-cli diff radio.qcf |OLD.QCF folder radio.qcf"
    "tlr55-cli print radio.qcf --pdf |folder out.pdf"
    "tlr55-cli print --|--all --destination --flags --model --option-code --pdf --sheet"
    "tlr55-cli setup --|--device --high-speed --port --show"
    "tlr55-cli write --port 1 --d|--destination --device --dry-run"
    "tlr55-cli diff --model |0 1"
    "tlr55-cli export --flags ani,sc|ani,scrambler"
    "tlr55-cli export --flags digital|digital digital-scrambler digital-unit"
    "tlr55-cli export --sheet [St_Com|\\[St_Common\\]GI_Sheet_Common\\,0"
    "tlr55-cli export --sheet '[St_ColCut]GI_Sheet_S|\\[St_ColCut\\]GI_Sheet_ScanEdge\\,1"
    "tlr55-cli export --sheet GI_Sheet_Tr|GI_Sheet_TreeTop GI_Sheet_TreeTop2"
    "tlr55-cli info |"
)
for c in "${cases[@]}"; do
    line=${c%%|*}
    expected=${c#*|}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tlr55_cli
    got=$(printf '%s\n' "${COMPREPLY[@]}" | grep . | sort | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" = "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ' | sed 's/ $//')" ]; then
        echo "ok: $line"
    else
        fail "$line: offers \"$got\", expected \"$expected\""
    fi
done
exit $failed
