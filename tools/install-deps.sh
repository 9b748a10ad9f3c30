#!/usr/bin/env bash
# Installs the Debian packages that Tabulon builds and tests with, if any is missing.
# Needs root (or sudo) when something has to be installed.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libicu-dev libsqlite3-dev sqlite3 libzip-dev libpq-dev postgresql pgdbf
  xvfb xauth poppler-utils dbus-daemon at-spi2-core python3-pyatspi xdotool
  unzip python3 python3-dbfread python3-dbf dpkg-dev desktop-file-utils appstream iso-codes
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo=
[[ $(id -u) -ne 0 ]] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
