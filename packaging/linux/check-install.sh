#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks the desktop integration:
#   check-install.sh BUILD_DIR SCRATCH_DIR
# The .desktop file must pass desktop-file-validate (when installed) and pass the data file
# to the program; the MIME type and the icon must be where the desktop looks for them; the
# manual pages and the completion where man and bash look, and the software centre's entry
# must pass appstreamcli validate (when installed).
set -euo pipefail
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for f in bin/tlr55 bin/tlr55-cli share/applications/tlr55.desktop \
    share/icons/hicolor/scalable/apps/tlr55.svg share/mime/packages/tlr55-qcf.xml \
    bin/tlr55-radiosim share/man/man1/tlr55.1.gz share/man/man1/tlr55-cli.1.gz \
    share/man/man1/tlr55-radiosim.1.gz share/bash-completion/completions/tlr55-cli \
    share/metainfo/org.arvi.tlr55.metainfo.xml share/doc/tlr55/copyright; do
    if [ ! -e "$prefix/$f" ]; then
        echo "missing: $f"
        status=1
    fi
done
desktop=$prefix/share/applications/tlr55.desktop
if [ -e "$desktop" ]; then
    grep -q '^Exec=tlr55 %f$' "$desktop" || { echo "Exec does not pass %f"; status=1; }
    grep -q '^MimeType=application/x-tlr55-qcf;$' "$desktop" || { echo "no MimeType"; status=1; }
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" || status=1
    else
        echo "desktop-file-validate not installed: the .desktop file was not validated"
    fi
fi
mime=$prefix/share/mime/packages/tlr55-qcf.xml
if [ -e "$mime" ] && command -v update-mime-database >/dev/null; then
    # The database built from the package must map *.qcf to the type.
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || { echo "bad MIME XML"; status=1; }
    grep -q 'application/x-tlr55-qcf:\*\.qcf' "$prefix/share/mime/globs" ||
        { echo "*.qcf is not mapped"; status=1; }
fi
metainfo=$prefix/share/metainfo/org.arvi.tlr55.metainfo.xml
if [ -e "$metainfo" ]; then
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >/dev/null || {
            appstreamcli validate --no-net "$metainfo"
            status=1
        }
    else
        echo "appstreamcli not installed: the software centre's entry was not validated"
    fi
    # Its screenshots are the pictures of docs/.
    source_dir=$(dirname "$0")/../..
    for picture in $(grep -oE '[^/<>]+\.png</image>' "$metainfo" | sed 's|</image>||'); do
        [ -e "$source_dir/docs/$picture" ] || { echo "no docs/$picture"; status=1; }
    done
fi
exit $status
