#!/usr/bin/env bash
# Installs what TL-R55 needs to build, run and test on Debian 12 (clang for the fuzzers,
# the desktop-file tools for the check of the installed desktop integration, poppler-utils for
# the checks of printed PDF files; an X server, a session bus, the accessibility bus and
# pyatspi for the test that reads the window as a screen reader does).
# Safe to run again: when everything is already there it says nothing and installs nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    desktop-file-utils shared-mime-info
    dpkg-dev file lintian appstream man-db  # the Debian package: scripts/check-deb.sh
    poppler-utils
    xvfb openbox dbus at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
