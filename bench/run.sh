#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them, then prints every game figure as a ratio to its
# floor (a plain SDL program doing the same work, bench/floors/) measured in the same run, so
# noisy machines still give comparable results, the commands that reproduce each figure, and
# last the targets this run missed, each with the measured floor that stops it. Benchmarks
# report, they do not gate: the exit status is 0 whatever the figures.
#
#   bench/run.sh [FILTER]    runs the parts whose name holds FILTER and prints their rows:
#                            bench_fx bench_audio bench_render bench_ui journey startup window godot
#   ORVANTA_PAIRS=N          start-up runs per figure (default 15); window play pairs: N / 5 (at least 2)
#
# The window parts need Xvfb (or a DISPLAY); the engine peer line needs Debian's godot3 and is
# left out without it.
set -euo pipefail
if [[ ${1:-} == -h || ${1:-} == --help ]]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
filter=${1:-}
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/bench"
want() { [[ -z $filter || $1 == *"$filter"* ]]; }
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$dir" >/dev/null
out="$dir/results"
rm -rf "$out"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_QUADS_DIR="$out"
pairs=${ORVANTA_PAIRS:-15}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
run() {  # program [benchmark options]
  local program=$1 name
  name=$(basename "$program")
  shift
  echo "== $name $*"
  "$program" --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >/dev/null
}
for program in "$dir"/bench/bench_*; do
  name=$(basename "$program")
  want "$name" || continue
  # The journey runs apart below: in this process it would start from what the benchmarks
  # before it left behind.
  if [[ $name == bench_fx ]]; then run "$program" --benchmark_filter=-JourneyMemory; else run "$program"; fi
done
if want journey || want bench_fx; then
  echo "== bench_fx JourneyMemory, alone"
  "$dir/bench/bench_fx" --benchmark_filter=JourneyMemory --benchmark_format=json \
    --benchmark_out="$out/bench_fx_journey.json" --benchmark_out_format=json >/dev/null
fi
# The floors after bench_fx, which writes the frames floor_frames replays.
if want bench_fx; then run "$dir/bench/floors/floor_frames"; fi
if want bench_audio; then run "$dir/bench/floors/floor_mix"; fi

# A display for the window parts: the one given, or an Xvfb of our own.
xvfb_pid=""
cleanup() { [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if (want startup || want window || want godot) && [[ -z ${DISPLAY:-} ]] && command -v Xvfb >/dev/null; then
  display=":$((100 + $$ % 400))"
  Xvfb "$display" -screen 0 1200x2400x24 2>/dev/null &
  xvfb_pid=$!
  sleep 1
  export ORVANTA_DISPLAY="$display"
else
  export ORVANTA_DISPLAY="${DISPLAY:-}"
fi

if want startup; then
  echo "== start-up (paired runs)"
  python3 "$root/bench/startup_pairs.py" "$dir" "$out/startup.json" "$pairs"
fi
if want window; then
  echo "== play frames in a window (paired with floor_present)"
  if [[ -n $ORVANTA_DISPLAY ]]; then
    DISPLAY=$ORVANTA_DISPLAY python3 "$root/bench/window_play.py" "$dir" --pairs $(( pairs / 5 > 2 ? pairs / 5 : 2 )) \
      --out "$out/window.json" >/dev/null
  else
    echo "   (no display and no Xvfb: left out)"
  fi
fi
if want godot; then
  if command -v godot3 >/dev/null && [[ -n $ORVANTA_DISPLAY ]]; then
    echo "== the engine peer (godot3, bench/godot)"
    DISPLAY=$ORVANTA_DISPLAY python3 "$root/bench/godot_peer.py" "$root" "$out/godot.json" "$(( pairs / 3 > 3 ? pairs / 3 : 3 ))"
  else
    echo "== the engine peer: godot3 is not installed (or no display), its line is left out"
  fi
fi
python3 "$root/bench/report.py" "$out" "$dir"
