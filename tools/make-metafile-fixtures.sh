#!/usr/bin/env bash
# Makes the drawing program's metafiles under tests/data/metafiles from the SVG files beside
# them (Debian's inkscape exports both kinds). Not part of ./test: the results are committed.
set -euo pipefail
cd "$(dirname "$0")/../tests/data/metafiles"
for svg in *.svg; do
  for kind in emf wmf; do
    inkscape "$svg" --export-filename="${svg%.svg}.$kind" >/dev/null 2>&1
  done
done
