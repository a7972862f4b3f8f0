#!/usr/bin/env python3
"""The engine peer: bench/godot (a minimal Godot 3 project: a full-screen background, five
turning sprites and a label at 540 x 960, made at run time from the game's own pictures) run N
times in a window with Debian's godot3. Each run gives its start-up to the first drawn frame (its
"frame" line), its CPU per frame over frames 100 to 700 (every thread, from /proc), and its
memory then (resident and peak). Medians are written as JSON:

  bench/godot_peer.py REPO_ROOT OUT.json RUNS       (on $ORVANTA_DISPLAY, or $DISPLAY)
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def status_mb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def one(root, env):
    content = os.path.join(root, "content")
    cmd = ["godot3", "--audio-driver", "Dummy", "--path", os.path.join(root, "bench", "godot"),
           "--background=" + os.path.join(content, "Backgrounds", "classic.png"),
           "--sprite=" + os.path.join(content, "FX", "Glow.png")]
    t = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    row = {}
    for line in p.stdout:
        word = line.strip()
        if word == "frame":
            row["startup_ms"] = (time.perf_counter() - t) * 1e3
        elif word == "start":
            c0, t0 = cpu_seconds(p.pid), time.perf_counter()
        elif word == "end":
            row["frame_cpu_ms"] = (cpu_seconds(p.pid) - c0) / 600 * 1e3
            row["frame_wall_ms"] = (time.perf_counter() - t0) / 600 * 1e3
            row["rss_MB"], row["peak_MB"] = status_mb(p.pid, "VmRSS"), status_mb(p.pid, "VmHWM")
    p.wait(timeout=60)
    return row


def main():
    root, out, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    env = dict(os.environ)
    env["DISPLAY"] = os.environ.get("ORVANTA_DISPLAY") or os.environ.get("DISPLAY", "")
    env.pop("SDL_VIDEODRIVER", None)
    home = tempfile.mkdtemp(prefix="orv-godot-")
    env["HOME"] = home  # its user folder (logs, shader cache) goes with the run
    try:
        rows = [r for r in (one(root, env) for _ in range(runs)) if "frame_cpu_ms" in r]
    finally:
        shutil.rmtree(home, ignore_errors=True)
    result = {k: statistics.median(r[k] for r in rows) for k in rows[0]} if rows else {}
    result["runs"] = len(rows)
    with open(out, "w") as f:
        json.dump(result, f)


if __name__ == "__main__":
    main()
