#!/usr/bin/env bash
# The memory-channel sheet as a screen reader reads it: starts tlr55 on an X server and a session
# bus of its own with Qt's accessibility bridge on, and reads the table through AT-SPI
# (screen_reader_table.py).
#
# Usage: screen-reader-table.sh BIN_DIR SCRATCH_DIR
# Exit status 0 passed, 1 failed, 77 skipped (CTest reports it as skipped, with the reason in the
# output): no X server, session bus, AT-SPI or pyatspi on this machine.
set -u

bin=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

command -v Xvfb >/dev/null || skip "no X server to start (apt-get install xvfb)"
command -v dbus-run-session >/dev/null || skip "no session bus to start (apt-get install dbus)"
[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] ||
    skip "no accessibility bus (apt-get install at-spi2-core)"
python=
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || skip "no pyatspi (apt-get install python3-pyatspi)"

rm -rf "$work"
mkdir -p "$work/home/config" "$work/runtime"
chmod 700 "$work/runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
}
trap cleanup EXIT

# An X server on a free display: it writes the display number once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || skip "the X server did not start: $(tail -1 "$work/xvfb.log")"
display=:$(head -1 "$work/display")

# A window manager gives the window the keyboard focus, as on a desktop.
if command -v openbox >/dev/null; then
    DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
fi

# The set-up of an RT-A20 (destination 1), read from the simulator as a user would, so that the
# main window opens without the Initial Setup.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/runtime
export TLR55_SETTINGS=$work/settings.ini
"$bin/tlr55-radiosim" --link "$work/radio" --model 0 --destination 1 >"$work/radiosim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    grep -q READY "$work/radiosim.log" && break
    sleep 0.1
done
"$bin/tlr55-cli" setup --device "$work/radio" >"$work/setup.log" 2>&1 ||
    { echo "FAIL: tlr55-cli setup"; cat "$work/setup.log"; exit 1; }

# The data file: the default memory with channel 17 on 146.5200 MHz.
"$bin/tlr55-cli" new --model 0 --destination 1 "$work/base.qcf" >/dev/null || exit 1
printf 'CH,Operating Freq\r\n17,146.52\r\n' >"$work/channel.csv"
"$bin/tlr55-cli" import "$work/base.qcf" "$work/channel.csv" -o "$work/radio.qcf" >/dev/null ||
    exit 1

DISPLAY=$display QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    dbus-run-session -- "$python" "$here/screen_reader_table.py" "$bin/tlr55" "$work/radio.qcf"
status=$?
# dbus-run-session itself fails with 127 when it cannot start the bus.
[ $status -eq 127 ] && skip "the session bus did not start"
exit $status
