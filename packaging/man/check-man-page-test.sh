#!/usr/bin/env bash
# Shows that check-man-page.sh catches a page that drifted from --help: a small help text and
# the page that agrees with it, then one change per case, each of which must fail with the
# named message (or, for the first, pass).
set -euo pipefail
check=$(dirname "$0")/check-man-page.sh
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat >"$dir/help.txt" <<'HELP'
Usage: demo [options] command
Commands:
  run FILE
      Runs the file.

Exit status:
  0   success         2   the file cannot be read
  64  wrong command line

modes: fast slow[:N]

Options:
  -h, --help     Displays help.
  --speed <N>    The speed.
HELP
cat >"$dir/page.1" <<'PAGE'
.TH DEMO 1
.SH NAME
demo \- a demonstration
.SH COMMANDS
.TP
.BI run " FILE"
Runs the file, \fBfast\fP or \fBslow\fP.
.SH OPTIONS
.TP
.BR \-h ", " \-\-help
Displays help.
.TP
.BI \-\-speed " N"
The speed.
.SH "EXIT STATUS"
.TP
.B 0
Success.
.TP
.B 2
The file cannot be read.
.TP
.B 64
Wrong command line.
PAGE

# what the case shows | sed script for the help | sed script for the page | expected output
cases=(
    "help and page agree|||"
    "a long option only in the help|/--speed/a\\  --quiet        Quiet.||option --quiet of --help is not in OPTIONS"
    "a short option only in the help|s/  --speed <N>/  -s, --speed <N>/||option -s of --help is not in OPTIONS"
    "an option only in the page's prose|/--speed/a\\  --quiet        Quiet.|\$a\\Use \\\\-\\\\-quiet to be quiet.|option --quiet of --help is not in OPTIONS"
    "an option the help no longer has|/--speed/d||option --speed of OPTIONS is not in --help"
    "a command only in the help|/^Exit status/i\\  stop\\n||command stop of --help is not in COMMANDS"
    "an exit status only in the help (second column)|s/the file cannot be read/the file cannot be read  70  busy/||exit status 70 of --help is not in EXIT STATUS"
    "an exit status range only in the help|/^  64/a\\  21-29  a file error||exit status 21-29 of --help is not in EXIT STATUS"
    "a value only in the help|s/^modes: fast/modes: turbo fast/||value turbo of --help is not on the page"
    "a page groff warns about||/^\\.SH NAME/i\\.XY|groff warns"
)
failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r what help_sed page_sed expected <<<"$c"
    if [ "$expected" = "groff warns" ] && ! command -v groff >/dev/null; then
        echo "skipped (groff not installed): $what"
        continue
    fi
    sed -e "$help_sed" "$dir/help.txt" >"$dir/case-help.txt"
    sed -e "$page_sed" "$dir/page.1" >"$dir/case-page.1"
    status=0
    output=$("$check" "$dir/case-page.1" --help-text "$dir/case-help.txt" 2>&1) || status=$?
    if [ -z "$expected" ]; then
        ok=$([ $status -eq 0 ] && [ -z "$output" ] && echo 1 || echo 0)
    else
        ok=$([ $status -ne 0 ] && grep -qF -- "$expected" <<<"$output" && echo 1 || echo 0)
    fi
    if [ "$ok" = 1 ]; then
        echo "ok: $what"
    else
        echo "FAILED: $what (status $status, expected \"${expected:-no output}\"): $output"
        failed=1
    fi
done
exit $failed
