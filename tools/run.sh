#!/usr/bin/env bash
# Builds Tabulon and opens the bundled sample table in it. Without a display it
# says so and shows the sample's data listing in the terminal instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sample=$here/samples/customers.dbf
bash "$here/tools/build.sh" "$here/build"
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] && [[ -x $here/build/shell/tabulon ]]; then
  exec "$here/build/shell/tabulon" --table "$sample"
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): showing the sample's data listing here." >&2
"$here/build/cli/tabulon-cli" --utf8 data "$sample"
