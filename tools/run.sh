#!/usr/bin/env bash
# Builds Tabulon and opens the bundled sample table in its browse window.
# Without a display it says so and shows the sample's data listing in the
# terminal instead, the build's own output kept in build/run-build.log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sample=$here/samples/customers.dbf
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  bash "$here/tools/build.sh" "$here/build"
  [[ -x $here/build/shell/tabulon ]] && exec "$here/build/shell/tabulon" --browse "$sample"
else
  mkdir -p "$here/build"
  log=$here/build/run-build.log
  bash "$here/tools/build.sh" "$here/build" >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): showing the sample's data listing here." >&2
"$here/build/cli/tabulon-cli" --utf8 data "$sample"
