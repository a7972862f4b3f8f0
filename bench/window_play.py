#!/usr/bin/env python3
"""Play frames in a real window, timed as the game presents them, against the window floor.

Starts the game in a window (under the display given, or an Xvfb of its own) with its frame log
on (ORVANTA_FRAME_LOG), starts a run and plays it through the console as a player would: a tap on
a board circle that takes the piece, then half a second of the game running on its own, so the
frames between taps are the game's own loop. Then the same number of frames of the window floor
(bench/floors/floor_present: one full-screen picture presented). Prints one JSON object:

  game: median and 99th-percentile frame CPU and wall (ms) over the play frames, draw calls
        (median, largest), the share of frames that drew the layer anew or mended it, memory
        (peak and last, MB); floor: the same two figures of floor_present; ratios.

  bench/window_play.py BUILD_DIR [--moves N] [--pairs N] [--out FILE]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "bot"))
from console_game import ConsoleGame  # noqa: E402

PLAY_BUTTON = "/Canvas/StartPanel/SafeArea/PlayButton"


def quantile(values, q):
    if not values:
        return 0.0
    v = sorted(values)
    return v[int(q * (len(v) - 1) + 0.5)]


def slot_index(degrees):
    return round((degrees % 360.0) / 60.0) % 6


def pick_circle(game, circles):
    piece = game.value("/Board/MainCircle", "MainCircle.tempSlice")
    obj = game.send("get " + piece).get("object") if piece else None
    if not obj or obj.get("children") is None:
        return None
    s, n = slot_index(obj["transform"]["worldRotation"]), len(obj["children"])
    best, best_full = None, -1
    for c in circles:
        free = game.value(c, "Circle.isEmpty")
        if free and all(free[(s + j) % 6] for j in range(n)):
            full = 6 - sum(free)
            if full > best_full:
                best, best_full = c, full
    return best


def play(binary, env, work, moves):
    log = os.path.join(work, "frames.log")
    genv = dict(env, ORVANTA_FRAME_LOG=log)
    game = ConsoleGame([binary, "--console", "--seed", "4", "--prefs", os.path.join(work, "p.db")],
                       env=genv)
    game.send("frames 2")
    game.send("click " + PLAY_BUTTON)
    start = game.send("frames 1")["frame"]
    time.sleep(1.0)  # the run's first second: the hint and the board settle
    circles = game.send("find Circle")["paths"]
    done = 0
    while done < moves:
        if game.value("/Managers/GameManager", "GameManager.gameIsOver"):
            break
        target = pick_circle(game, circles)
        if target:
            game.send("tap " + target)
            done += 1
        time.sleep(0.5)
    game.close()
    rows = []
    with open(log) as f:
        next(f)
        for line in f:
            p = line.split()
            if len(p) >= 8 and int(p[0]) > start:
                rows.append([float(x) for x in p])
    os.remove(log)
    return rows, done


def floor(program, env, frames):
    out = subprocess.run([program, str(frames)], env=env, capture_output=True, text=True, timeout=300)
    return json.loads(out.stdout.strip().splitlines()[-1])


def main():
    a = argparse.ArgumentParser()
    a.add_argument("build")
    a.add_argument("--moves", type=int, default=16)
    a.add_argument("--pairs", type=int, default=2)
    a.add_argument("--out", default="")
    o = a.parse_args()
    binary = os.path.join(o.build, "app", "orvanta")
    program = os.path.join(o.build, "bench", "floors", "floor_present")
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    xvfb = None
    if not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            print(json.dumps({"skipped": "no display and no Xvfb"}))
            return 0
        display = ":%d" % (600 + os.getpid() % 300)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1200x2400x24"], stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        env["DISPLAY"] = display
    work = tempfile.mkdtemp(prefix="orv-window-")
    try:
        pairs = []
        for _ in range(o.pairs):
            rows, moves = play(binary, env, work, o.moves)
            f = floor(program, env, max(120, len(rows)))
            cpu = [r[2] for r in rows]
            wall = [r[1] for r in rows]
            pairs.append({
                "frames": len(rows), "moves": moves,
                "cpu_ms": quantile(cpu, 0.5), "cpu_p99_ms": quantile(cpu, 0.99),
                "wall_ms": quantile(wall, 0.5), "wall_p99_ms": quantile(wall, 0.99),
                "calls_median": quantile([r[3] for r in rows], 0.5), "calls_max": max(r[3] for r in rows),
                "layer_drawn_share": sum(1 for r in rows if r[5] > 0) / max(1, len(rows)),
                "mended_share": sum(1 for r in rows if r[6] > 0) / max(1, len(rows)),
                "layered_share": sum(1 for r in rows if r[4] > 0) / max(1, len(rows)),
                "rss_peak_MB": max(r[7] for r in rows) / 1024, "rss_last_MB": rows[-1][7] / 1024,
                "floor_cpu_ms": f["cpu_ms"], "floor_cpu_p99_ms": f["cpu_p99_ms"], "floor_wall_ms": f["wall_ms"],
            })
        med = {k: statistics.median(p[k] for p in pairs) for k in pairs[0]}
        med["ratio"] = statistics.median(p["cpu_ms"] / p["floor_cpu_ms"] for p in pairs)
        med["p99_to_median"] = statistics.median(p["cpu_p99_ms"] / p["cpu_ms"] for p in pairs)
        med["pairs"] = len(pairs)
        text = json.dumps(med)
        if o.out:
            with open(o.out, "w") as f:
                f.write(text)
        print(text)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
