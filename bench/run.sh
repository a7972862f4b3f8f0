#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them, then prints the numbers that matter as ratios
# against steady play, so noisy machines still give comparable results.
#   bench/run.sh [filter]     e.g. bench/run.sh fx
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/bench"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$dir" >/dev/null
out="$dir/results"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for program in "$dir"/bench/bench_*; do
  name=$(basename "$program")
  [[ -n ${1:-} && $name != *"$1"* ]] && continue
  echo "== $name"
  "$program" --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json >/dev/null
done
python3 - "$out" <<'PY'
import glob, json, os, sys
rows = {}
for f in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    for b in json.load(open(f))["benchmarks"]:
        rows[b["name"]] = b
def us(name):
    b = rows.get(name)
    return None if b is None else b["cpu_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
print("%-40s %12s %s" % ("benchmark", "cpu µs", "counters"))
for name, b in rows.items():
    extra = {k: v for k, v in b.items() if k not in ("name", "run_name", "run_type", "repetitions", "repetition_index",
             "threads", "iterations", "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index")}
    print("%-40s %12.1f %s" % (name, us(name), " ".join("%s=%.4g" % kv for kv in extra.items())))
steady, warp = us("BM_SteadyPlay/gl:0"), us("BM_WarpFrames/gl:0")
if steady and warp:
    print("warp frame / steady frame (CPU, null backend): %.2f" % (warp / steady))
PY
