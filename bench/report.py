#!/usr/bin/env python3
"""Prints bench/run.sh's tables from the results of this run (RESULTS_DIR): every benchmark
with its counters, then each game figure beside its floor, the ratio and the target, whatever
parts ran (a row whose figures did not run is left out), the commands that reproduce them, and
last the targets missed, each with the measured floor that stops it.

  bench/report.py RESULTS_DIR BUILD_DIR
"""
import glob
import json
import os
import sys

out, build = sys.argv[1], sys.argv[2]
rows = {}
for f in sorted(glob.glob(os.path.join(out, "bench_*.json")) + glob.glob(os.path.join(out, "floor_*.json"))):
    for b in json.load(open(f)).get("benchmarks", []):
        rows[b["name"]] = b


def load(name):
    p = os.path.join(out, name)
    return json.load(open(p)) if os.path.exists(p) else None


def get(name, field="cpu_time"):
    b = rows.get(name)
    if b is None or field not in b:
        return None
    if field == "cpu_time":
        return b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
    return b[field]


if rows:
    print("%-46s %12s %s" % ("benchmark", "cpu ms", "counters"))
    skip = ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "aggregate_name")
    for name, b in rows.items():
        extra = {k: v for k, v in b.items() if k not in skip and isinstance(v, (int, float))}
        print("%-46s %12.3f %s" % (name, get(name) or 0, " ".join("%s=%.4g" % kv for kv in extra.items())))

table, missed, checked = [], [], []


def row(figure, now, floor, ratio, target, met=None, why=""):
    mark = "" if met is None else (" ✔" if met else " ✗")
    if met is not None:
        checked.append(figure)
    table.append((figure, now, floor, ratio, target + mark))
    if met is False:
        missed.append("%s: %s, target %s%s" % (figure, ratio if ratio not in ("", "—") else now, target,
                                               (" — " + why) if why else ""))


start = load("startup.json") or {}
h, w = start.get("headless"), start.get("window")
if h:
    row("start-up to the first finished frame, headless", "%.1f ms" % h["game_ms"], "SDL + GL + one frame: %.1f ms" % h["floor_ms"],
        "%.2f×" % h["ratio"], "≤ 1.4×", h["ratio"] <= 1.4,
        "the floor with one full-screen picture drawn takes %.1f ms (%.2f× the floor): the driver's first textured draw"
        % (h["textured_ms"], h["textured_ratio"]))
    row("  whole process to exit, all-thread CPU", "%.0f ms" % h["game_cpu_ms"], "%.0f ms" % h["floor_cpu_ms"],
        "%.2f×" % h["cpu_ratio"], "≤ 2×", h["cpu_ratio"] <= 2,
        "the floor with one picture drawn costs %.0f ms of CPU (%.2f×)" % (h["textured_cpu_ms"], h["textured_cpu_ms"] / h["floor_cpu_ms"]))
if w:
    row("start-up in a window (Xvfb)", "%.1f ms" % w["game_ms"], "%.1f ms" % w["floor_ms"], "%.2f×" % w["ratio"], "≤ 1.3×",
        w["ratio"] <= 1.3, "the floor with one picture drawn takes %.1f ms (%.2f×)" % (w["textured_ms"], w["textured_ratio"]))
if h:
    extra = h["game_MB"] - h["floor_MB"]
    row("peak memory at the first frame", "%.1f MB" % h["game_MB"], "%.1f MB" % h["floor_MB"], "%+.1f MB" % extra, "≤ +20 MB",
        extra <= 20, "the floor with one textured draw peaks at %+.1f MB (the GL driver's code pages and the texture)"
        % (h["textured_MB"] - h["floor_MB"]))
journey = "BM_JourneyMemory/iterations:1"
first = get(journey, "rss_first_MB")
if first is not None and not h:
    # Without the start-up part there is no floor to compare with: the journey on its own.
    peak, settled = get(journey, "journey_peak_MB"), get(journey, "journey_settled_MB")
    row("memory over a journey of seven planets (bench process)",
        "peak %+.1f MB, settled up to %+.1f MB over the first planet (%.1f MB)" % (peak - first, settled - first, first),
        "— (the startup part gives the floor)", "—", "")
if first is not None and h:
    base = h["game_MB"] - first  # the journey's figures moved onto the game's own first frame
    peak, settled = get(journey, "journey_peak_MB"), get(journey, "journey_settled_MB")
    after = get(journey, "rss_after_MB")
    if peak is not None:
        over = base + peak - h["floor_MB"]
        row("memory over a journey of seven planets, peak", "%.1f MB (%+.1f over the first planet)" % (base + peak, peak - first),
            "%.1f MB" % h["floor_MB"], "%+.1f MB" % over, "≤ +30 MB", over <= 30,
            "the first planet already holds %+.1f MB" % extra)
    if settled is not None:
        row("  settled after each arrival, highest", "%.1f MB (%+.1f; after the last %+.1f)" % (base + settled, settled - first, after - first),
            "%.1f MB" % h["floor_MB"], "%+.1f MB" % (base + settled - h["floor_MB"]), "≤ +30 MB", base + settled - h["floor_MB"] <= 30)
win = load("window.json")
if win and "cpu_ms" in win:
    row("play frame in a window, all-thread CPU (median)", "%.2f ms" % win["cpu_ms"],
        "one full-screen picture presented: %.2f ms" % win["floor_cpu_ms"], "%.2f×" % win["ratio"], "≤ 1.3×", win["ratio"] <= 1.3)
    row("  slowest 1 % of play frames", "%.2f ms" % win["cpu_p99_ms"], "the median frame: %.2f ms" % win["cpu_ms"],
        "%.2f×" % win["p99_to_median"], "≤ 1.5×", win["p99_to_median"] <= 1.5)
    row("  draw calls per play frame (the binary)", "median %d, up to %d" % (win["calls_median"], win["calls_max"]), "—", "—", "≤ 8",
        win["calls_median"] <= 8)
    row("  layer: frames shown from it / mended / drawn anew", "%.0f %% / %.0f %% / %.1f %%" % (
        100 * win["layered_share"], 100 * win["mended_share"], 100 * win["layer_drawn_share"]), "—", "—", "")
quad = get("BM_FullScreenQuad/process_time")
steady, warp = get("BM_SteadyFrameCpu/process_time"), get("BM_WarpFrameCpu/process_time")
shape = "BM_FrameShape/iterations:1"
if quad and steady:
    row("steady frame headless, all-thread CPU", "%.2f ms" % steady, "one full-screen quad: %.2f ms" % quad,
        "%.2f×" % (steady / quad), "≤ 1.3×", steady / quad <= 1.3)
if quad and warp:
    same = get("BM_SameQuads/warp/process_time")
    avg, worst = get(shape, "warp_screens") or 0, get(shape, "warp_worst_screens") or 0
    why = ("a mid-warp frame's own pixels in one batch with one texture cost %.2f× one quad" % (same / quad)) if same else ""
    row("warp frame headless, all-thread CPU", "%.2f ms" % warp, "one full-screen quad: %.2f ms" % quad,
        "%.2f×" % (warp / quad), "≤ 2×", warp / quad <= 2, why)
    row("  screens of pixels per warp frame", "mean %.2f, worst %.2f" % (avg, worst), "—", "—", "mean ≈ 1.5, worst < 2.5",
        avg <= 1.6 and worst < 2.5,
        "the planet fading out over the two backgrounds, the glow and the board under the flash: six layers that each show")
    if same:
        row("  a mid-warp frame's pixels in one batch", "", "%.2f ms" % same, "%.2f×" % (same / quad), "(floor)")
mix, plain = get("BM_MixTwelveVoices"), get("BM_PlainMix")
if mix and plain:
    row("mixer, 12 voices, per second of audio", "%.2f ms" % mix, "a plain 12-voice float mix: %.2f ms" % plain,
        "%.2f×" % (mix / plain), "≤ 1.2×", mix / plain <= 1.2,
        "not worked on in this pass: the 16-bit effects (half the memory) are converted to floats as they play")
allocs = get("BM_SteadyPlay/gl:0", "allocs/frame")
if allocs is not None:
    row("heap allocations per steady frame", "%g" % allocs, "—", "—", "0", allocs == 0)
peer = load("godot.json")
if peer and peer.get("runs"):
    g = w["game_ms"] if w else None
    fr = win["cpu_ms"] if win and "cpu_ms" in win else None
    parts = []
    if g: parts.append("start-up %.0f vs %.0f ms (%.2f×)" % (g, peer["startup_ms"], g / peer["startup_ms"]))
    if fr: parts.append("frame CPU %.2f vs %.2f ms (%.2f×)" % (fr, peer["frame_cpu_ms"], fr / peer["frame_cpu_ms"]))
    if h: parts.append("peak memory %.0f vs %.0f MB" % (w["game_MB"] if w else h["game_MB"], peer["peak_MB"]))
    row("the engine peer (godot3, bench/godot), in a window", "; ".join(parts), "Godot 3 (%d runs)" % peer["runs"], "—", "—")

if table:
    print()
    print("| figure | now | floor | ratio | target |")
    print("|---|---|---|---|---|")
    for r in table:
        print("| " + " | ".join(r) + " |")
b, o = os.path.relpath(build), os.path.relpath(out)
print()
print("Reproduce (from the repository root, after bench/run.sh has built %s):" % b)
print("  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ORVANTA_QUADS_DIR=%s" % o)
print("  %s/bench/bench_fx --benchmark_filter='Cpu|FrameShape|SteadyPlay'" % b)
print("  %s/bench/bench_fx --benchmark_filter=JourneyMemory   # alone: a fresh process" % b)
print("  %s/bench/floors/floor_frames        # after bench_fx: it replays the frames bench_fx dumped" % b)
print("  %s/bench/bench_audio --benchmark_filter=MixTwelveVoices$; %s/bench/floors/floor_mix" % (b, b))
print("  bench/startup_pairs.py %s /tmp/startup.json 15   # the game to its first finished frame vs floor_startup [--window] [--textured]" % b)
print("  DISPLAY=:N bench/window_play.py %s               # play frames in a window (ORVANTA_FRAME_LOG) vs floor_present" % b)
print("  DISPLAY=:N bench/godot_peer.py . /tmp/godot.json 5     # needs godot3")
print()
if missed:
    print("Targets missed (%d of the %d this run checked):" % (len(missed), len(checked)))
    for m in missed:
        print("  - " + m)
else:
    print("Targets missed: none of the %d this run checked" % len(checked))
