#!/usr/bin/env bash
# Builds the game for the browser into build/web/, a folder any static host can serve. Installs
# what it needs through the project's package lists, builds the libraries for WebAssembly from
# Debian's source packages once into build/web-deps (scripts/web-deps.sh: rebuilt only when a
# source version, the compiler or that script changes), builds the game with emcmake into
# build/web-cmake (app/orvanta.js, app/orvanta.wasm), then writes the web folder: the page (web/),
# the wasm and js, the content packs, the service worker (tools/web/make_web_folder.py).
#
# Environment: ORVANTA_WEB_JOBS (default: nproc), ORVANTA_WEB_BUILD_TYPE (default: Release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ORVANTA_WEB_JOBS:-$(nproc)}
build_type=${ORVANTA_WEB_BUILD_TYPE:-Release}
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

"$root/scripts/setup.sh"
"$root/scripts/setup.sh" "$root/scripts/debian-packages-web.txt"
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi

# emcc runs its JavaScript optimisers on node, whose own search path lacks Debian's module folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---------------------------------------------------------------- Debian sources
# apt-get source needs a deb-src entry: the archive the machine already installs from, signed by
# the Debian archive keyring.
src_list=/etc/apt/sources.list.d/orvanta-deb-src.sources
if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
  mirror=$({ grep -rshoE '^(URIs:[[:space:]]*|deb[[:space:]]+(\[[^]]*\][[:space:]]+)?)[a-z]+://[^[:space:]]+/debian/?([[:space:]]|$)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/ || true; } | grep -oE '[a-z]+://[^[:space:]]+' | head -1)
  [[ -n $mirror ]] || { echo "web: no Debian archive in the apt sources" >&2; exit 1; }
  echo "web: adding the Debian sources of $mirror to $src_list"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" | $sudo tee "$src_list" >/dev/null
  $sudo apt-get update -qq
fi

"$root/scripts/web-deps.sh"
prefix=$root/build/web-deps/prefix

# ---------------------------------------------------------------- the game
out=$root/build/web
emcmake cmake -S "$root" -B "$root/build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DORVANTA_WERROR=ON -DORVANTA_TESTS=OFF -DORVANTA_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$root/build/web-cmake" -j "$jobs" --target orvanta
python3 "$root/tools/web/make_web_folder.py" --wasm-dir "$root/build/web-cmake/app" --out "$out"
echo "web: $out ready (./scripts/play.sh --web serves it)"
