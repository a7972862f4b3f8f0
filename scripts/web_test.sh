#!/usr/bin/env bash
# The web build in a phone-sized headless Chromium: builds it (scripts/web.sh), writes the web
# folder and the floor page (one full-screen textured quad, built the same way), then runs
# tests/web/web_test.mjs against both, which prints the web figures. Screenshots go to
# build/web-shots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
# What the web folder and the test need besides the web build's own list: the lossless PNG
# recompressor, the Vorbis encoder and the browser.
missing=()
for p in optipng vorbis-tools chromium; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$root/scripts/web.sh"
wasm=$root/build/web-cmake/app
# The page loads the content in packs and calls the browser main's exports; a build that still
# preloads its content (or lacks the exports) cannot run in it yet.
if ! grep -q _orvanta_console "$wasm/orvanta.js" 2>/dev/null || grep -q 'orvanta[.]data' "$wasm/orvanta.js"; then
  echo "web test: skipped: the wasm build in $wasm does not load its content from the page yet"
  exit 0
fi
python3 "$root/tools/web/make_web_folder.py" --wasm-dir "$wasm" --out "$root/build/web"

# The floor page: the same compiler, the same page.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
floor=$root/build/web-floor-wasm
mkdir -p "$floor"
emcc -O2 -Wall -Wextra -Werror "$root/bench/floors/web_floor.c" -o "$floor/orvanta.js" \
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 \
  '-sEXPORTED_RUNTIME_METHODS=[FS,ccall,cwrap,addRunDependency,removeRunDependency]'
python3 "$root/tools/web/make_web_folder.py" --wasm-dir "$floor" --out "$root/build/web-floor" >/dev/null

(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$root/tests/web/web_test.mjs" --web "$root/build/web" --floor "$root/build/web-floor" \
  --shots "$root/build/web-shots"
