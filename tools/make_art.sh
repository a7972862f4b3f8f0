#!/usr/bin/env bash
# Builds the sprite generator and rewrites the generated sprites under content/.
# Usage: tools/make_art.sh [--sheet FILE.png]   (build folder: $ORVANTA_ART_BUILD or build-art)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_ART_BUILD:-$root/build-art}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target gen_sprites
"$build/tools/gen_sprites" "$root/content" "$@"
