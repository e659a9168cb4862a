#!/usr/bin/env bash
# Checks the Debian package as CI does (as root, on Debian 12, no standard input): builds it
# from build/, shows its control data (with the dependencies dpkg-shlibdeps found), runs
# lintian (an error fails), installs it with apt-get, checks the installed programs, manual
# page, desktop and MIME databases, software-centre entry and completion, and removes (purges) it
# again (also when a check fails).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive

deb=$(scripts/make-deb.sh build | tail -n 1)
echo "== $deb"
dpkg-deb --info "$deb"
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6core6' ||
    { echo "the dependencies do not name the Qt libraries"; exit 1; }

echo "== lintian"
lintian --fail-on error "$deb"

echo "== install"
apt-get install -y -q "./$deb"
removed=0
remove() {
    [ $removed -eq 1 ] || apt-get remove --purge -y -q tlr55
    removed=1
}
trap remove EXIT

status=0
check() {
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        status=1
    fi
}
check "tlr55 --version" test "$(/usr/bin/tlr55 --version)" = "tlr55 $version"
check "tlr55-cli --version" test "$(tlr55-cli --version)" = "tlr55-cli $version"
check "tlr55-radiosim --version" test "$(tlr55-radiosim --version)" = "tlr55-radiosim $version"
for page in tlr55 tlr55-cli tlr55-radiosim; do
    check "man -w $page" test "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz"
done
check "the desktop database opens .qcf files with tlr55" \
    grep -q '^application/x-tlr55-qcf=.*tlr55.desktop' /usr/share/applications/mimeinfo.cache
check "the MIME database maps *.qcf" grep -q '^application/x-tlr55-qcf:\*\.qcf$' /usr/share/mime/globs
check "the software centre's entry is valid" \
    appstreamcli validate --no-net /usr/share/metainfo/org.arvi.tlr55.metainfo.xml
check "the completion is found" \
    bash -c 'source /usr/share/bash-completion/completions/tlr55-cli && complete -p tlr55-cli'
check "tlr55-cli works" tlr55-cli new --model 0 --destination 1 /tmp/tlr55-check-deb.qcf
rm -f /tmp/tlr55-check-deb.qcf

echo "== remove"
remove
check "the programs are gone" test ! -e /usr/bin/tlr55-cli
check "the desktop database forgot tlr55" \
    bash -c '! grep -qs tlr55.desktop /usr/share/applications/mimeinfo.cache'
exit $status
