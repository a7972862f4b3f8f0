#!/usr/bin/env bash
# Builds the libraries the game links for WebAssembly from Debian's source packages into
# build/web-deps/prefix, once: the folder is reused until a source package's version, the
# compiler or this script changes. Called by scripts/web.sh, which installs the packages and the
# deb-src entry first. Environment: ORVANTA_WEB_JOBS (default: nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ORVANTA_WEB_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The source packages of the libraries the game links (SDL2_image is only used by the desktop
# tests, so it is not built here).
packages=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf sqlite3)
key=$({
  for p in "${packages[@]}"; do apt-get source --print-uris -qq "$p"; done
  emcc --version | head -1
  sha256sum "$0" | cut -d" " -f1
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
      -DCMAKE_C_FLAGS="$flags" "$@" >/dev/null
    cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
    cmake --install "$deps/build/$name" >/dev/null
  }

  # zlib: its configure (the Debian tarball lacks a file its CMake build wants); only the library.
  z=$(srcdir zlib)
  (cd "$z" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j "$jobs" libz.a >/dev/null && cp libz.a "$prefix/lib/" &&
    cp zlib.h zconf.h "$prefix/include/")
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
  echo "$key" >"$deps/key"
fi

