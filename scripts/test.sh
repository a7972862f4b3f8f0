#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, checks the include rules and the formatting, builds
# everything with warnings as errors and runs every test through CTest: once in a normal build,
# the threaded parts once with their work on the calling thread (the web build's mode), once
# under AddressSanitizer + UBSan, and the multi-threaded parts once more under ThreadSanitizer.
#
# usage: scripts/test.sh [-j N]    (or ORVANTA_JOBS=N): build and test with N jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ORVANTA_JOBS:-$(nproc)}
while (($#)); do
  case $1 in
    -h | --help)
      sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
      exit 0 ;;
    -j) jobs=${2:?-j needs a number}; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) echo "test: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "test: the number of jobs must be a positive integer, not '$jobs'" >&2; exit 2; }
"$root/scripts/setup.sh"
# The include rules of CONVENTIONS.md and the formatting, before anything is built.
python3 "$root/scripts/check_deps.py"
"$root/scripts/format.sh" --check
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

build_suite() {  # name, extra cmake flags... [--target targets...]
  local dir="$root/build/$1"
  shift
  local flags=() targets=()
  while (($#)); do
    if [[ $1 == --target ]]; then
      shift
      targets=(--target "$@")
      break
    fi
    flags+=("$1")
    shift
  done
  cmake -S "$root" -B "$dir" -G Ninja -DORVANTA_WERROR=ON "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" "${targets[@]}"
}
run_tests() {  # name, extra ctest flags...
  local dir="$root/build/$1"
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 "$@"
}

build_suite test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests test

# The background work on the calling thread, as the web build runs it (ORVANTA_SAME_THREAD): the
# programs over the code that has that mode (the store's writer, the pictures decoded ahead, the
# ad SDK's worker); the browser test plays the whole game in it.
same_programs="test_engine_prefs;test_engine_assets;test_sdk_ads"
build_suite same-thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_SAME_THREAD=ON \
  "-DORVANTA_TEST_PROGRAMS=$same_programs" --target ${same_programs//;/ }
run_tests same-thread

build_suite asan -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 run_tests asan -E '^(SdlHeadless|FramePixels)[.]'
# LeakSanitizer's exit-time scan crashes among Mesa's llvmpipe worker threads in these GL pixel
# tests; they still run under ASan and UBSan, without the leak scan.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_tests asan -R '^(SdlHeadless|FramePixels)[.]'

# The quality suite under the sanitizers, on a small budget of each tool: the console monkey
# (inputs), the sudden-death runner (kills) and the content mutator (mutants). scripts/soak.sh
# runs the same tools for as long as asked.
"$root/tools/quality/run_all.sh" "$root/build/asan/app/orvanta" "${ORVANTA_QUALITY_SEED:-1}" 400 12 16

# ThreadSanitizer over the code that runs on more than one thread: the main-thread queue and the
# log (engine core), the preference store's writer thread, the pictures decoded ahead (assets),
# the advertising SDK and the game's ads (its worker thread), and audio (the device thread). Only
# these programs are defined and built (and the game binary). No suppressions are needed here.
tsan_programs="test_engine_core;test_engine_prefs;test_engine_assets;test_engine_audio;test_sdk_ads;test_sound;test_ads"
build_suite tsan -DCMAKE_BUILD_TYPE=Debug -DORVANTA_TSAN=ON "-DORVANTA_TEST_PROGRAMS=$tsan_programs" \
  --target ${tsan_programs//;/ } orvanta
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tests tsan

# The game binary itself under ThreadSanitizer, all its threads together (start-up workers, the
# store's writer, the SDK's worker, audio, the GL driver's): the monkey (every console input,
# every frame drawn, so the driver's threads run as in play) and the sudden-death runner (the
# writer killed mid-save), on a small budget. scripts/tsan.supp holds the GL driver's reports
# only; without it the monkey fails here on the driver's fence (exit 66).
tsan_game() {  # tool, arguments...
  TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:second_deadlock_stack=1" python3 \
    "$root/tools/quality/$1" --binary "$root/build/tsan/app/orvanta" --seed "${ORVANTA_QUALITY_SEED:-1}" "${@:2}"
}
tsan_game monkey.py --budget 300 --run-inputs 150 --draw-every-frame
tsan_game sudden_death.py --budget 6

# The web build, played by touch in a phone-sized headless Chromium (scripts/web_test.sh).
if [[ -x "$root/scripts/web.sh" ]]; then
  "$root/scripts/web_test.sh"
fi

echo "test: all suites passed"
