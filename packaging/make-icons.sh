#!/usr/bin/env bash
# Renders the icon at the sizes a desktop asks for (run after editing prankhouse.svg; the PNGs are
# committed so a build needs no image tools). Needs ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for s in 48 64 128 256 512; do
  convert -background none -density 300 prankhouse.svg -resize "${s}x${s}" -strip "icons/icon-$s.png"
done
