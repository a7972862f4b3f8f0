#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it. Arguments go to the game
# (e.g. --headless --console).
# `play.sh --web [--port N]` builds the web version instead (scripts/web.sh) and serves
# build/web/ on 127.0.0.1, printing the URL to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  echo "usage: scripts/play.sh [GAME OPTIONS]   or   scripts/play.sh --web [--port N]"
  echo "Installs what is missing (scripts/setup.sh), builds build/release/app/orvanta and starts it"
  echo "with GAME OPTIONS (e.g. --headless --console); --web builds the web version into build/web/"
  echo "and serves it on 127.0.0.1. The game's options:"
  if [[ -x $root/build/release/app/orvanta ]]; then
    "$root/build/release/app/orvanta" --help | sed 1d
  else
    echo "  (build it first: the game's own --help lists them)"
  fi
  exit 0
fi
if [[ ${1:-} == --web ]]; then
  shift
  "$root/scripts/web.sh"
  python3 "$root/tools/web/make_web_folder.py" --wasm-dir "$root/build/web-cmake/app" --out "$root/build/web"
  exec python3 "$root/scripts/serve_web.py" "$root/build/web" "$@"
fi
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target orvanta
exec "$root/build/release/app/orvanta" "$@"
