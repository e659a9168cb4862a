#!/usr/bin/env bash
# Compares a program's --help with its manual page, so that the two cannot drift apart:
#   check-man-page.sh PAGE PROGRAM            (the help is what PROGRAM --help prints)
#   check-man-page.sh PAGE --help-text FILE
# - every option the help names (--long, -x, /word) must be a tag of the page's OPTIONS
#   section, and every option tag there must be one the help names;
# - every command (a help line "  name ..." before the line "Options:") must open a tag of
#   the COMMANDS section;
# - every exit status of an "Exit status" list of the help must open a tag of EXIT STATUS;
# - every word of a value list of the help ("flags: ...", "faults: ...") must be on the page;
# - groff must format the page without a warning.
# Prints what is missing and fails; silent when the page and the help agree.
set -euo pipefail
page=$1
shift
if [ "$1" = "--help-text" ]; then
    help=$(cat "$2")
else
    help=$("$@" --help)
fi

# The page as lines "SECTION<TAB>TAG<TAB>text": roff requests and escapes taken out, TAG 1
# for the line that follows .TP (the entry's tag).
plain=$(awk '
    /^\.\\"/ { next }
    /^\.SH/ { sub(/^\.SH[ \t]*/, ""); gsub(/"/, ""); section = $0; next }
    /^\.TP/ { tag = 1; next }
    /^\.(SS|PP|LP|P|IP|RS|RE|br|nf|fi|sp)([ \t]|$)/ { next }
    {
        line = $0
        sub(/^\.[A-Z]+[ \t]*/, "", line)
        gsub(/\\f[BIRP]/, "", line)
        gsub(/\\-/, "-", line)
        gsub(/\\\(../, " ", line)
        gsub(/\\&/, "", line)
        gsub(/\\e/, "\\", line)
        gsub(/"/, "", line)
        print section "\t" tag "\t" line
        tag = 0
    }' "$page")

# Tag lines of a section, without the section and tag columns.
tags() { awk -F'\t' -v s="$1" '$1 == s && $2 == 1 { print $3 }' <<<"$plain"; }
# The options named in a text: --long, -x and (at the start of a line) /word.
options() {
    grep -oE '(^|[^A-Za-z0-9_-])--[a-z][a-z0-9-]*' <<<"$1" | sed -E 's/^[^-]*//' || true
    grep -oE '(^|[ ,(|[])-[A-Za-z]([] ,)|]|$)' <<<"$1" | grep -oE -- '-[A-Za-z]' || true
    grep -oE '^ *(/[a-z]+)' <<<"$1" | tr -d ' ' || true
}

failures=0
missing() {
    echo "$page: $1"
    failures=$((failures + 1))
}

help_options=$(options "$help" | sort -u)
page_options=$(options "$(tags OPTIONS)" | sort -u)
for option in $help_options; do
    grep -qxF -- "$option" <<<"$page_options" || missing "option $option of --help is not in OPTIONS"
done
for option in $page_options; do
    grep -qxF -- "$option" <<<"$help_options" || missing "option $option of OPTIONS is not in --help"
done

commands=$(awk '/^Options:$/ { exit } /^  [a-z][a-z-]*( |$)/ { print $1 }' <<<"$help" | sort -u)
command_tags=$(tags COMMANDS | awk '{ print $1 }' | sort -u)
for command in $commands; do
    grep -qxF -- "$command" <<<"$command_tags" || missing "command $command of --help is not in COMMANDS"
done

codes=$(awk '/^Exit status/ { on = 1; next } /^$/ { on = 0 } on' <<<"$help" |
    grep -oE '(^|  )[0-9]+(-[0-9]+)?  ' | tr -d ' ' | sort -u)
code_tags=$(tags "EXIT STATUS" | awk '{ print $1 }' | sort -u)
for code in $codes; do
    grep -qxF -- "$code" <<<"$code_tags" || missing "exit status $code of --help is not in EXIT STATUS"
done

values=$(awk '/^[a-z]+: / && $1 != "usage:" { on = 1; $1 = ""; print; next }
              /^        [a-z]/ && on { print; next } { on = 0 }' <<<"$help" |
    tr ' ' '\n' | sed -E 's/\[.*//' | grep . | sort -u || true)
text=$(cut -f3 <<<"$plain")
for value in $values; do
    grep -qE -- "(^|[^A-Za-z0-9-])${value}([^A-Za-z0-9-]|$)" <<<"$text" ||
        missing "value $value of --help is not on the page"
done

if command -v groff >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1 || true)
    [ -z "$warnings" ] || missing "groff warns: $warnings"
fi
exit $((failures > 0))
