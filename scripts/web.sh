#!/usr/bin/env bash
# Builds the game for the browser into build/web/: orvanta.js, orvanta.wasm, orvanta.data (the
# content and the fonts, preloaded) and index.html. Installs what it needs through the project's
# package lists, builds the libraries for WebAssembly from Debian's source packages once into
# build/web-deps (rebuilt only when a source version, the compiler or this script changes), then
# builds the game with emcmake into build/web-cmake.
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

# The source packages of the libraries the game links (SDL2_image is only used by the desktop
# tests, so it is not built here).
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf sqlite3)
key=$({
  for p in "${packages[@]}"; do apt-get source --print-uris -qq "$p"; done
  emcc --version | head -1
  sha256sum "$0"
} | sha256sum | cut -c1-16)

deps=$root/build/web-deps
prefix=$deps/prefix
if [[ $(cat "$deps/key" 2>/dev/null) != "$key" ]]; then
  echo "web: building the libraries for WebAssembly into $deps (key $key)"
  rm -rf "$deps"
  mkdir -p "$deps/src" "$deps/build" "$prefix/include" "$prefix/lib"
  (cd "$deps/src" && apt-get source -qq "${packages[@]}" >/dev/null)
  srcdir() { find "$deps/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
  flags="-O2"
  cm() {  # name, source dir, cmake flags...
    local name=$1 dir=$2
    shift 2
    emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >/dev/null
    cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
    cmake --install "$deps/build/$name" >/dev/null
  }

  # zlib: its configure (the Debian tarball lacks a file its CMake build wants).
  z=$(srcdir zlib)
  (cd "$z" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j "$jobs" libz.a >/dev/null && emmake make install-libLTLIBRARIES install-data >/dev/null 2>&1 ||
    { cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/"; })
  cm libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_FILES=ON -DZLIB_ROOT="$prefix"
  cm freetype "$(srcdir freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  cm sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

  # SQLite: the amalgamation, made natively (tclsh), compiled for one thread.
  s=$(srcdir sqlite3)
  mkdir -p "$deps/build/sqlite"
  (cd "$deps/build/sqlite" && "$s/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null &&
    emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/")

  # Header-only libraries: copied into the prefix, so nothing comes from the system's folder.
  cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$prefix/include/"
  cp -r /usr/share/nlohmann_json /usr/share/cmake/nlohmann_json 2>/dev/null "$prefix/lib/cmake/" || true
  echo "$key" >"$deps/key"
fi

# ---------------------------------------------------------------- the game
out=$root/build/web
emcmake cmake -S "$root" -B "$root/build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DORVANTA_WERROR=ON -DORVANTA_TESTS=OFF -DORVANTA_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$root/build/web-cmake" -j "$jobs" --target orvanta
mkdir -p "$out"
cp "$root/build/web-cmake/app/orvanta.js" "$root/build/web-cmake/app/orvanta.wasm" \
  "$root/build/web-cmake/app/orvanta.data" "$out/"
cp "$root/app/web/index.html" "$out/index.html"
echo "web: $out ready (serve it over http, e.g. python3 -m http.server -d build/web)"
