#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it. Arguments go to the game
# (e.g. --headless --console).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target orvanta
exec "$root/build/release/app/orvanta" "$@"
