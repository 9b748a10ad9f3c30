#!/usr/bin/env bash
# Installs what is missing, then configures and builds Tabulon.
#   tools/build.sh [BUILD_DIR] [extra cmake options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
shift || true
bash "$here/tools/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTABULON_WERROR=ON "$@" >/dev/null
cmake --build "$build"
