#!/usr/bin/env bash
# Builds the sprite generator and rewrites the generated sprites of a content folder.
# It also rebuilds Atlas/Small.png from the small world sprites: a sprite's sidecar names its rect
# there, and the game draws the atlas rect, not the sprite's own file (unless that file was
# replaced by one of another size). After replacing a small sprite, re-run this script.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: tools/make_art.sh [--out DIR] [--tool GEN_SPRITES] [--sheet FILE.png]
Draws every sprite (board, slices, skins, FX, UI, logo, planets, backdrops) and the small-sprite
atlas into a content folder.
  --out DIR           content folder to write into (default: the repository's content/)
  --tool GEN_SPRITES  use this gen_sprites binary instead of building one
                      (build folder: $ORVANTA_ART_BUILD, default build-art/)
  --sheet FILE.png    also write a contact sheet of the slices
Writing the repository's content/ also draws the web game's icons into web/icons/.
USAGE
}

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/content"
tool=""
extra=()
while (($#)); do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --tool) tool="${2:?--tool needs a binary}"; shift 2 ;;
    --sheet) extra+=(--sheet "${2:?--sheet needs a file}"); shift 2 ;;
    *) echo "make_art: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
done

if [[ -z $tool ]]; then
  build="${ORVANTA_ART_BUILD:-$root/build-art}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
  cmake --build "$build" --target gen_sprites
  tool="$build/tools/gen_sprites"
fi
# The web game's launcher icons (web/icons/) are drawn with the repository's own content.
[[ $out == "$root/content" ]] && extra+=(--icons "$root/web/icons")
"$tool" "$out" "${extra[@]}"
