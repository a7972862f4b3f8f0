#!/usr/bin/env python3
"""Measures how far new players get on the journey, with the bot as the player.

Every seed is one new player (a fresh preference store) who plays --runs runs in a row; each run
starts where the last one ended, as in the game. Prints the runs, the median score per run, how
many first runs cleared a circle (a cleared circle pays a token, and a new player has none), the
planets reached in the first run and within all runs, and the share of players who reached the
second and third planet within their runs.

  tools/bot/journey_stats.py --binary build/test/app/orvanta --seeds 50 [--runs 3] [--jobs 4]
                             [--content DIR]
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def planets(prefs):
    return sorted(k[len("AreaUnlocked_"):] for k, v in prefs.items() if k.startswith("AreaUnlocked_") and v)


def player(binary, seed, runs, moves, content):
    scores, unlocked, first = [], {}, None
    with tempfile.TemporaryDirectory() as tmp:
        prefs = os.path.join(tmp, "prefs.json")
        for r in range(runs):
            out = subprocess.run([sys.executable, os.path.join(HERE, "play_bot.py"), "--binary", binary,
                                  "--moves", str(moves), "--seed", str(seed * 101 + r), "--",
                                  "--prefs", prefs] + (["--content", content] if content else []), capture_output=True, text=True, timeout=600)
            last = json.loads(out.stdout.strip().splitlines()[-1])
            scores.append(last["score"] or 0)
            unlocked = last["prefs"]
            if first is None:
                first = {"cleared": (unlocked.get("Token") or 0) > 0, "planets": 1 + len(planets(unlocked))}
    return scores, planets(unlocked), first


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", default=os.path.normpath(os.path.join(HERE, "..", "..", "build", "test", "app", "orvanta")),
                   help="the game binary (default: build/test/app/orvanta, as scripts/test.sh builds)")
    p.add_argument("--seeds", type=int, default=50)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--moves", type=int, default=400)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--content", default="", help="the content folder the game plays (default: its own)")
    p.add_argument("--second", default="selene")
    p.add_argument("--third", default="ember")
    a = p.parse_args()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda s: player(a.binary, s, a.runs, a.moves, a.content), range(1, a.seeds + 1)))
    first = [s[0] for s, _, _ in results]
    every = [x for s, _, _ in results for x in s]
    second = sum(1 for _, ar, _ in results if a.second in ar) / len(results)
    third = sum(1 for _, ar, _ in results if a.third in ar) / len(results)
    reached_first = [f["planets"] for _, _, f in results]
    reached_all = [1 + len(ar) for _, ar, _ in results]
    print(json.dumps({
        "players": len(results), "runs": len(every),
        "median_first_run": statistics.median(first), "median_all_runs": statistics.median(every),
        "first_runs_below_60": sum(1 for x in first if x < 60) / len(first),
        "first_runs_clearing": sum(1 for _, _, f in results if f["cleared"]),
        "median_planets_first_run": statistics.median(reached_first),
        "median_planets_within_runs": statistics.median(reached_all),
        "planets_first_run": {n: reached_first.count(n) for n in sorted(set(reached_first))},
        "planets_within_runs": {n: reached_all.count(n) for n in sorted(set(reached_all))},
        "reached_planet2_within_runs": second, "reached_planet3_within_runs": third,
        "first_run_scores": sorted(first)}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
