#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them, then prints every game figure as a ratio to its
# floor (a plain SDL program doing the same work, bench/floors/) measured in the same run, so
# noisy machines still give comparable results, and the commands that reproduce each figure.
#   bench/run.sh [filter]     e.g. bench/run.sh fx    (a filter skips the summary table)
#   ORVANTA_PAIRS=N           start-up runs per figure (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/bench"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_BENCH=ON -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$dir" >/dev/null
out="$dir/results"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_QUADS_DIR="$out"
run() {  # program [benchmark options]
  local program=$1 name
  name=$(basename "$program")
  shift
  echo "== $name $*"
  "$program" --benchmark_format=json --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" >/dev/null
}
for program in "$dir"/bench/bench_*; do
  name=$(basename "$program")
  [[ -n ${1:-} && $name != *"$1"* ]] && continue
  run "$program"
done
[[ -n ${1:-} ]] && exit 0
# The journey again in a process of its own (its figures replace those of the run above): its
# first planet's memory must not include what the benchmarks before it in bench_fx left behind.
echo "== bench_fx JourneyMemory, alone"
"$dir/bench/bench_fx" --benchmark_filter=JourneyMemory --benchmark_format=json \
  --benchmark_out="$out/bench_fx_journey.json" --benchmark_out_format=json >/dev/null
# The floors after bench_fx, which writes the frames floor_frames replays.
run "$dir/bench/floors/floor_frames"
run "$dir/bench/floors/floor_mix"

echo "== start-up (paired runs)"
python3 - "$dir" "$out" "${ORVANTA_PAIRS:-15}" <<'PY'
import json, os, shutil, statistics, subprocess, sys, tempfile, time
build, out, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
game, floor = os.path.join(build, "app", "orvanta"), os.path.join(build, "bench", "floors", "floor_startup")
work = tempfile.mkdtemp(prefix="orv-start-")

def timed(cmd, env, stdin):
    """Seconds until the program's first line (its first frame is out), and its peak memory."""
    t = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True)
    if stdin:
        p.stdin.write(stdin)
        p.stdin.flush()
    p.stdout.readline()
    first = time.perf_counter() - t
    try:
        p.stdin.write("quit\n")
        p.stdin.close()
    except BrokenPipeError:
        pass
    p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    return first, usage.ru_maxrss / 1024.0, time.perf_counter() - t

def pair(game_cmd, floor_cmd, env):
    rows = []
    for i in range(pairs):
        try: os.remove(os.path.join(work, "prefs.db"))
        except FileNotFoundError: pass
        g = timed(game_cmd, env, "frames 1\n")
        f = timed(floor_cmd, env, None)
        rows.append((g[0], f[0], g[1], f[1], g[2], f[2]))
    return {"game_ms": statistics.median(r[0] for r in rows) * 1e3,
            "floor_ms": statistics.median(r[1] for r in rows) * 1e3,
            "ratio": statistics.median(r[0] / r[1] for r in rows),
            "game_exit_ms": statistics.median(r[4] for r in rows) * 1e3,
            "floor_exit_ms": statistics.median(r[5] for r in rows) * 1e3,
            "game_MB": statistics.median(r[2] for r in rows), "floor_MB": statistics.median(r[3] for r in rows)}

prefs = ["--prefs", os.path.join(work, "prefs.db")]
env = dict(os.environ)
result = {"headless": pair([game, "--headless", "--console"] + prefs, [floor], env)}
if shutil.which("Xvfb"):
    display = ":%d" % (90 + os.getpid() % 500)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1200x2400x24"], stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    wenv = dict(os.environ, DISPLAY=display)
    wenv.pop("SDL_VIDEODRIVER", None)
    try:
        result["window"] = pair([game, "--console"] + prefs, [floor, "--window"], wenv)
    finally:
        xvfb.terminate()
        xvfb.wait()
json.dump(result, open(os.path.join(out, "startup.json"), "w"))
shutil.rmtree(work, ignore_errors=True)
PY

python3 - "$out" "$dir" <<'PY'
import glob, json, os, sys
out, build = sys.argv[1], sys.argv[2]
rows = {}
for f in sorted(glob.glob(os.path.join(out, "*.json"))):
    if f.endswith("startup.json"):
        continue
    for b in json.load(open(f))["benchmarks"]:
        rows[b["name"]] = b
def get(name, field="cpu_time"):
    b = rows.get(name)
    if b is None or field not in b:
        return None
    if field == "cpu_time":
        return b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
    return b[field]
print("%-46s %12s %s" % ("benchmark", "cpu ms", "counters"))
skip = ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name")
for name, b in rows.items():
    extra = {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}
    print("%-46s %12.3f %s" % (name, get(name), " ".join("%s=%.4g" % kv for kv in extra.items())))
start = json.load(open(os.path.join(out, "startup.json")))

def fmt(v, unit):
    return "—" if v is None else ("%.1f %s" % (v, unit))
table = []
def row(figure, now, floor, ratio, target):
    table.append((figure, now, floor, ratio, target))
h = start.get("headless")
row("start-up to the first frame, headless", "%s (process with teardown %s)" % (fmt(h["game_ms"], "ms"), fmt(h["game_exit_ms"], "ms")),
    "%s (%s)" % (fmt(h["floor_ms"], "ms"), fmt(h["floor_exit_ms"], "ms")), "%.2f×" % h["ratio"], "≤ 1.5×")
w = start.get("window")
if w:
    row("start-up in a window (Xvfb)", "%s (process %s)" % (fmt(w["game_ms"], "ms"), fmt(w["game_exit_ms"], "ms")),
        "%s (%s)" % (fmt(w["floor_ms"], "ms"), fmt(w["floor_exit_ms"], "ms")), "%.2f×" % w["ratio"], "≤ 1.5×")
row("peak memory at the first frame", fmt(h["game_MB"], "MB"), fmt(h["floor_MB"], "MB"), "%+.1f MB" % (h["game_MB"] - h["floor_MB"]), "≤ +25 MB")
first, after = get("BM_JourneyMemory/iterations:1", "rss_first_MB"), get("BM_JourneyMemory/iterations:1", "rss_after_MB")
second = get("BM_JourneyMemory/iterations:1", "rss_second_MB")
if first is not None:
    growth = "%+.1f MB over the first planet" % (after - first)
    if second is not None:
        growth += ", %+.1f MB from the second to the seventh" % (after - second)
    row("memory after all seven planets", "%s (%s)" % (fmt(h["game_MB"] + after - first, "MB"), growth),
        fmt(h["floor_MB"], "MB"), "%+.1f MB" % (h["game_MB"] + after - first - h["floor_MB"]), "≤ +25 MB")
quad = get("BM_FullScreenQuad/process_time")
steady, warp = get("BM_SteadyFrameCpu/process_time"), get("BM_WarpFrameCpu/process_time")
shape = "BM_FrameShape/iterations:1"
if quad and steady:
    row("steady frame, all-thread CPU (540×960)", "%.2f ms (%.2f screens)" % (steady, get(shape, "steady_screens") or 0),
        "one full-screen quad: %.2f ms" % quad, "%.2f×" % (steady / quad), "≤ 1.3×")
    same = get("BM_SameQuads/steady/process_time")
    if same:
        row("  the same steady pixels in one batch", "", "%.2f ms" % same, "%.2f×" % (same / quad), "(floor)")
if quad and warp:
    row("warp frame, all-thread CPU (540×960)", "%.2f ms (%.2f screens, up to %.2f)" % (warp, get(shape, "warp_screens") or 0, get(shape, "warp_worst_screens") or 0),
        "one full-screen quad: %.2f ms" % quad, "%.2f×" % (warp / quad), "≤ 2×")
    same = get("BM_SameQuads/warp/process_time")
    if same:
        row("  a mid-warp frame's pixels in one batch", "", "%.2f ms" % same, "%.2f×" % (same / quad), "(floor)")
calls = get(shape, "steady_calls")
if calls is not None:
    row("draw calls per steady frame", "%d for %d triangles" % (calls, get(shape, "steady_tris")), "1 batch", "—", "≤ 8")
mix, plain = get("BM_MixTwelveVoices"), get("BM_PlainMix")
if mix and plain:
    row("mixer, 12 voices, per second of audio", "%.2f ms" % mix, "a plain 12-voice float mix: %.2f ms" % plain, "%.2f×" % (mix / plain), "≤ 1.5×")
allocs = get("BM_SteadyPlay/gl:0", "allocs/frame")
if allocs is not None:
    row("heap allocations per steady frame", "%g" % allocs, "—", "—", "0")
print()
print("| figure | now | floor | ratio | target |")
print("|---|---|---|---|---|")
for r in table:
    print("| " + " | ".join(r) + " |")
b = build
print()
print("Reproduce (from the repository root, after bench/run.sh has built %s):" % os.path.relpath(b))
print("  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_QUADS_DIR=%s" % os.path.relpath(out))
print("  %s/bench/bench_fx --benchmark_filter='Cpu|FrameShape|SteadyPlay'" % os.path.relpath(b))
print("  %s/bench/bench_fx --benchmark_filter=JourneyMemory   # alone: a fresh process" % os.path.relpath(b))
print("  %s/bench/floors/floor_frames        # after bench_fx: it replays the frames bench_fx dumped" % os.path.relpath(b))
print("  %s/bench/bench_audio --benchmark_filter=MixTwelveVoices$; %s/bench/floors/floor_mix" % (os.path.relpath(b), os.path.relpath(b)))
print("  start-up: the time to the first line of  echo 'frames 1' | %s/app/orvanta --headless --console --prefs /tmp/p.db" % os.path.relpath(b))
print("            against the time to the line of  %s/bench/floors/floor_startup   (window, under Xvfb: orvanta --console; floor_startup --window)" % os.path.relpath(b))
PY
