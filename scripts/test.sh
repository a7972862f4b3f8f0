#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the include rules and the formatting, builds
# everything with warnings as errors and runs every test through CTest: once in a normal build,
# once under AddressSanitizer + UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The include rules of CONVENTIONS.md and the formatting, before anything is built.
python3 "$root/scripts/check_deps.py"
"$root/scripts/format.sh" --check
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

build_suite() {  # name, extra cmake flags...
  local dir="$root/build/$1"
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DORVANTA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run_tests() {  # name, extra ctest flags...
  local dir="$root/build/$1"
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 "$@"
}

build_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests test

build_suite asan -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_tests asan -E '^SdlHeadless[.]'
# LeakSanitizer's exit-time scan crashes among Mesa's llvmpipe worker threads in these GL pixel
# tests; they still run under ASan and UBSan, without the leak scan.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_tests asan -R '^SdlHeadless[.]'

echo "test: all suites passed"
