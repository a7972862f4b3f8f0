#!/usr/bin/env bash
# Builds the sprite generator and rewrites the generated sprites under content/.
# It also rebuilds content/Atlas/Small.png from the small world sprites: a sprite's sidecar names
# its rect there, and the game draws the atlas rect, not the sprite's own file (unless that file
# was replaced by one of another size). After replacing a small sprite, re-run this script.
# Usage: tools/make_art.sh [--sheet FILE.png]   (build folder: $ORVANTA_ART_BUILD or build-art)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_ART_BUILD:-$root/build-art}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target gen_sprites
"$build/tools/gen_sprites" "$root/content" "$@"
