#!/usr/bin/env bash
# Builds the Debian package from the build in BUILD_DIR (default build/), checks
# that it holds the programs, the desktop entry, the icons and the manual pages,
# unpacks it into a scratch root and runs the command-line tool from there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/tabulon_*.deb | head -n 1)
listing=$(dpkg-deb -c "$package" | awk '{print $6}')
for expected in ./usr/bin/tabulon ./usr/bin/tabulon-cli ./usr/share/applications/tabulon.desktop \
  ./usr/share/man/man1/tabulon.1 ./usr/share/man/man1/tabulon-cli.1 \
  ./usr/share/icons/hicolor/16x16/apps/tabulon.png ./usr/share/icons/hicolor/48x48/apps/tabulon.png \
  ./usr/share/icons/hicolor/256x256/apps/tabulon.png \
  ./usr/share/metainfo/io.github.tabulon.Tabulon.metainfo.xml \
  ./usr/share/bash-completion/completions/tabulon-cli; do
  grep -qx -- "$expected" <<<"$listing" || { echo "check-package: $expected is missing" >&2; exit 1; }
done
dpkg-deb -f "$package" Depends | grep -q libqt6widgets6 || { echo "check-package: no Qt dependency" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
desktop-file-validate "$root/usr/share/applications/tabulon.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.tabulon.Tabulon.metainfo.xml" >/dev/null
bash -n "$root/usr/share/bash-completion/completions/tabulon-cli"
"$root/usr/bin/tabulon" --version >/dev/null
"$root/usr/bin/tabulon-cli" info "$here/samples/customers.dbf" >/dev/null
echo "check-package: $(basename "$package") holds $(grep -c . <<<"$listing") entries; the installed tabulon-cli runs"
