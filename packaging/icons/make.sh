#!/usr/bin/env bash
# Draws the program's icon, vizsga.svg, at the sizes that the packages
# carry: PNGs for the Linux desktop's icon theme, and vizsga.ico for the
# Windows program and its Start-menu entry. The drawings are kept in the
# tree, so that a build needs no drawing tools; run this after changing
# the SVG. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" vizsga.svg -o "vizsga-$size.png"
done
# Windows wants 16, 24, 32 and 48 as bitmaps and 256 as a PNG inside.
icotool -c -o vizsga.ico vizsga-16.png vizsga-24.png vizsga-32.png vizsga-48.png -r vizsga-256.png
