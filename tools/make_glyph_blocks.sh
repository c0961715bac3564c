#!/usr/bin/env bash
# Writes the glyph variants of the block tiles: resources/art/block_<colour>_glyph.svg is the
# block resources/art/block_<colour>.svg with the drawing of resources/art/glyph_<colour>.svg
# laid over it. The game shows these when colour glyphs are on. Run it after changing a block or
# a glyph; nanosvg has no <use>, so the variants are whole files.
#
# Usage: tools/make_glyph_blocks.sh
set -euo pipefail

ART="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/art"

for colour in blue yellow pink green cyan; do
  block="$ART/block_$colour.svg"
  glyph="$ART/glyph_$colour.svg"
  out="$ART/block_${colour}_glyph.svg"
  [ -f "$block" ] && [ -f "$glyph" ] || { echo "make_glyph_blocks: $block or $glyph is missing" >&2; exit 1; }
  {
    # The block without its closing tag, then the glyph's drawing without its own svg element.
    sed '/<\/svg>/d' "$block"
    sed -e '/<svg /d' -e '/<\/svg>/d' -e '/Tessel .* glyph (/d' "$glyph"
    echo '</svg>'
  } > "$out"
  # The tile's title comment names the variant.
  sed -i "0,/<!-- Tessel $colour block:/s//<!-- Tessel $colour block with its glyph:/" "$out"
  echo "wrote $out"
done
