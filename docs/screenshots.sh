#!/usr/bin/env bash
# Takes the pictures in this folder on a virtual display: the browse window on
# the sample (and with its BALANCE column's profile), on the Cyrillic sample, on the Visual FoxPro sample and on a
# damaged copy of the sample (cut short, its header still counting every
# record); the main window after
# a data listing of the sample, the Help, About and Export dialogs, the toolbar
# dragged off its dock, the print preview of that listing, and a listing of the
# Cyrillic sample, the Goto and Query dialogs and the data listing sorted on its
# NAME header. The clicks are at the toolbar's buttons and that header.
#   docs/screenshots.sh [BUILD_DIR]      (default: build)
# Needs xvfb, xdotool and imagemagick, and ../shared/tools/screenshot.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
tabulon=$build/shell/tabulon
sample=$here/samples/customers.dbf
shot=$here/../shared/tools/screenshot.sh
out=$here/docs
data=427,42 goto=478,42 query=520,42 name_header=120,78 export=562,42 help=613,42 about=656,42 status_bar=400,592 print=28,42

# The click on the first cell gives the window the focus, whose frame it shows.
"$shot" "$out/browse-window.png" --click 90,76 -- "$tabulon" --browse "$sample"
# BALANCE current, the detail pane hidden (F4) and View > Column Profile shown.
"$shot" "$out/browse-column-profile.png" --click 90,76 --keys "Right Right Right" --keys F4 --keys alt+v --keys p \
  --keys Return -- "$tabulon" --browse "$sample"
"$shot" "$out/browse-cyrillic.png" -- "$tabulon" --browse "$here/samples/cyrillic.dbf"
"$shot" "$out/browse-foxpro.png" -- "$tabulon" --browse "$here/samples/orders.dbf"
damaged=$(mktemp -d)/customers.dbf
head -c 20000 "$sample" >"$damaged"
cp "$here/samples/customers.dbt" "${damaged%.dbf}.dbt"
"$shot" "$out/browse-damaged.png" -- "$tabulon" --browse "$damaged"
rm -rf "$(dirname "$damaged")"
"$shot" "$out/main-window.png" --click $data --keys Return --click $status_bar -- "$tabulon" --table "$sample"
"$shot" "$out/help-dialog.png" --click $help -- "$tabulon"
"$shot" "$out/about-dialog.png" --click $about -- "$tabulon"
"$shot" "$out/export-dialog.png" --click $export -- "$tabulon" --table "$sample"
"$shot" "$out/goto-dialog.png" --click $goto -- "$tabulon" --table "$sample"
"$shot" "$out/query-dialog.png" --click $query -- "$tabulon" --table "$sample"
"$shot" "$out/sorted-listing.png" --click $data --keys Return --click $name_header -- "$tabulon" --table "$sample"
"$shot" "$out/cyrillic-table.png" --click $data --keys Return --click $status_bar -- "$tabulon" --table "$here/samples/cyrillic.dbf"
# A larger screen, so that the preview's whole page can be read.
"$shot" "$out/print-preview.png" --size 1600x1200 --click $data --keys Return --click $print -- "$tabulon" --table "$sample"

# screenshot.sh clicks but does not drag, so the floating toolbar has its own display.
display=:$((150 + RANDOM % 50))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$tabulon" --table "$sample" >/dev/null 2>&1 &
program=$!
sleep 3
DISPLAY=$display xdotool mousemove 5 42 mousedown 1
for point in "20 60" "60 120" "150 250" "250 350" "300 420"; do
  DISPLAY=$display xdotool mousemove $point
  sleep 0.3
done
DISPLAY=$display xdotool mouseup 1 mousemove 900 700
sleep 1
DISPLAY=$display import -window root "$out/toolbar-floating.png"
kill $program

# The browse window is 1100 by 680, the main window three quarters of the
# screen; the rest is bare display.
for name in browse-window browse-cyrillic browse-foxpro browse-damaged; do
  convert "$out/$name.png" -crop 1100x680+0+0 +repage "$out/$name.png"
done
for name in main-window help-dialog about-dialog cyrillic-table export-dialog goto-dialog \
  query-dialog sorted-listing; do
  convert "$out/$name.png" -crop 960x600+0+0 +repage "$out/$name.png"
done
convert "$out/print-preview.png" -crop 1200x900+0+0 +repage "$out/print-preview.png"
convert "$out/toolbar-floating.png" -crop 1024x600+0+0 +repage "$out/toolbar-floating.png"
