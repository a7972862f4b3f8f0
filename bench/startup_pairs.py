#!/usr/bin/env python3
"""Start-up in paired runs: the game against floor_startup, one after the other, N times.

Each run is timed from its start to its first line on stdout, which the game writes once its
first frame is finished (the console's answer to `frames 1`; headless frames are waited for,
in a window the present waits for the driver) and the floor once its first frame is; then the
process is told to quit and its peak memory and whole-process CPU (every thread, teardown
included) are read from wait4. The floor also runs with --textured (one full-screen picture
drawn), which shows what the GL driver costs for the first textured draw alone. Medians of each
figure and of the per-pair ratios are written as JSON:

  bench/startup_pairs.py BUILD_DIR OUT.json PAIRS       (window runs on $ORVANTA_DISPLAY if set)
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd, env, stdin):
    """Seconds to the first line, peak MB, whole-process CPU seconds, seconds to exit."""
    t = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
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
    _, _, usage = os.wait4(p.pid, 0)
    return first, usage.ru_maxrss / 1024.0, usage.ru_utime + usage.ru_stime, time.perf_counter() - t


def main():
    build, out, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    game = os.path.join(build, "app", "orvanta")
    floor = os.path.join(build, "bench", "floors", "floor_startup")
    work = tempfile.mkdtemp(prefix="orv-start-")
    prefs = os.path.join(work, "prefs.db")

    def pair(game_cmd, floor_cmd, env):
        rows = []
        for _ in range(pairs):
            try:
                os.remove(prefs)
            except FileNotFoundError:
                pass
            g = timed(game_cmd, env, "frames 1\n")
            f = timed(floor_cmd, env, None)
            t = timed(floor_cmd + ["--textured"], env, None)
            rows.append((g, f, t))
        med = lambda k, w: statistics.median(r[w][k] for r in rows)
        return {
            "game_ms": med(0, 0) * 1e3, "floor_ms": med(0, 1) * 1e3, "textured_ms": med(0, 2) * 1e3,
            "ratio": statistics.median(r[0][0] / r[1][0] for r in rows),
            "textured_ratio": statistics.median(r[2][0] / r[1][0] for r in rows),
            "game_MB": med(1, 0), "floor_MB": med(1, 1), "textured_MB": med(1, 2),
            "game_cpu_ms": med(2, 0) * 1e3, "floor_cpu_ms": med(2, 1) * 1e3, "textured_cpu_ms": med(2, 2) * 1e3,
            "cpu_ratio": statistics.median(r[0][2] / r[1][2] for r in rows),
            "game_exit_ms": med(3, 0) * 1e3, "floor_exit_ms": med(3, 1) * 1e3,
            "pairs": pairs, "load": os.getloadavg()[0],
        }

    env = dict(os.environ)
    result = {"headless": pair([game, "--headless", "--console", "--prefs", prefs], [floor], env)}
    display = os.environ.get("ORVANTA_DISPLAY", "")
    if display:
        wenv = dict(os.environ, DISPLAY=display)
        wenv.pop("SDL_VIDEODRIVER", None)
        result["window"] = pair([game, "--console", "--prefs", prefs], [floor, "--window"], wenv)
    with open(out, "w") as f:
        json.dump(result, f)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
