#!/usr/bin/env python3
"""A console monkey: drives the game with random taps, clicks, frames of random and zero length,
resizes, reloads and time scales, and checks after every input that

  - every command is answered with one JSON line,
  - the score is never negative,
  - the token balance only falls on a skin purchase (a skin unlocked in the same step),
  - the centre circle holds at most one current piece,
  - the game exits cleanly at the end, with no sanitizer report.

  tools/quality/monkey.py --binary build/asan/app/orvanta --seed 7 --budget 3000

The budget is the number of inputs, spread over runs of --run-inputs each (a new process with a
fresh store per run). Prints what it did and "N passed, N failed" (one verdict per run).
"""
import argparse
import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import Game, GameError, sanitizer_env, sanitizer_report, summary  # noqa: E402

SCREENS = [(540, 960), (1080, 1920), (1080, 2340), (1536, 2048), (320, 240), (1, 1), (2000, 500)]
DTS = [0.0, 0.0, 1 / 60, 1 / 60, 1 / 30, 0.1, 0.5, 1.0, 1e-5]


class Monkey:
    def __init__(self, game, rng):
        self.g = game
        self.rng = rng
        self.counts = {}
        self.buttons = []
        self.circles = []
        self.score_path = None
        self.tokens = None
        self.unlocked = set()

    def count(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1

    def look(self):
        """Refreshes the paths the monkey aims at (they change with panels and reloads)."""
        self.buttons = self.g.send("find-type Button").get("paths", [])
        self.circles = self.g.send("find Circle").get("paths", [])
        paths = self.g.send("find-type ScoreManager").get("paths", [])
        self.score_path = paths[0] if paths else None

    def prefs(self):
        return self.g.send("prefs").get("prefs", {})

    def act(self):
        """One random input; returns its kind and whether it may spend tokens."""
        r = self.rng.random()
        if r < 0.30 and self.circles:
            self.g.send("tap " + self.rng.choice(self.circles))
            return "tap", False
        if r < 0.40:
            self.g.send("tap-at %d %d" % (self.rng.randrange(-20, 1100), self.rng.randrange(-20, 2000)))
            return "tap-at", False
        if r < 0.58 and self.buttons:
            path = self.rng.choice(self.buttons)
            self.g.send('click "%s"' % path if " " in path else "click " + path)
            return "click", "Skin" in path
        if r < 0.86:
            self.g.send("frames %d %r" % (self.rng.randrange(1, 40), self.rng.choice(DTS)))
            return "frames", False
        if r < 0.91:
            self.g.send("time-scale %r" % self.rng.choice([0, 0, 0.25, 1, 1, 1, 3, 100]))
            return "time-scale", False
        if r < 0.95:
            w, h = self.rng.choice(SCREENS)
            self.g.send("screen %d %d" % (w, h))
            return "screen", False
        if r < 0.97:
            self.g.send("reload")
            return "reload", False
        if r < 0.98:
            self.g.send("set-pref Token int %d" % self.rng.choice([0, 5, 40, 500, 100000]))
            return "set-tokens", False
        self.g.send(self.rng.choice(["sounds", "log", "get /Board/MainCircle", "time-scale"]))
        return "observe", False

    def check(self, kind, may_spend):
        """The invariants after one input; returns a failure message or None."""
        if self.score_path:
            score = self.g.value(self.score_path, "ScoreManager.score")
            if isinstance(score, int) and score < 0:
                return "score %d after %s" % (score, kind)
        prefs = self.prefs()
        tokens = prefs.get("Token", 0)
        unlocked = {k for k, v in prefs.items() if k.startswith("Skin") and k.endswith("Unlocked") and v == 1}
        if kind != "set-tokens" and self.tokens is not None and tokens < self.tokens:
            # A purchase may come from a click, a tap on the panel or a frame that releases one.
            if not unlocked - self.unlocked:
                return "tokens fell from %d to %d after %s without a purchase" % (self.tokens, tokens, kind)
        self.tokens, self.unlocked = tokens, unlocked
        centre = self.g.send("get /Board/MainCircle")
        if centre.get("ok"):
            pieces = [c for c in centre["object"].get("children", []) if "Piece" in c]
            if len(pieces) > 1:
                return "%d current pieces in the centre: %s" % (len(pieces), pieces)
        return None


def run_once(binary, seed, inputs, workdir, env):
    rng = random.Random(seed)
    store = os.path.join(workdir, "prefs-%d.db" % seed)
    err = os.path.join(workdir, "stderr-%d.txt" % seed)
    game = Game(binary, ["--seed", str(seed), "--prefs", store], err, env)
    m = Monkey(game, rng)
    problem = None
    done = 0
    try:
        m.look()
        game.send("frames 2")
        game.send("tap-at 270 454")  # the play button of the start panel
        for done in range(1, inputs + 1):
            if done % 15 == 0:
                m.look()
            kind, may_spend = m.act()
            m.count(kind)
            if kind in ("reload", "screen"):
                m.look()
            problem = m.check(kind, may_spend)
            if problem:
                break
        code = game.quit()
        if not problem and code != 0:
            problem = "exit code %d" % code
    except GameError as e:
        problem = str(e)
        game.kill()
    report = sanitizer_report(game.stderr())
    if report and not problem:
        problem = "sanitizer: " + report
    return done, m.counts, problem


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--budget", type=int, default=2000, help="inputs in all")
    ap.add_argument("--run-inputs", type=int, default=1500, help="inputs per game process")
    ap.add_argument("--seconds", type=float, default=0, help="stop starting runs after this long")
    args = ap.parse_args()
    env = sanitizer_env()
    passed = failed = total = 0
    totals = {}
    start = time.time()
    with tempfile.TemporaryDirectory(prefix="orv-monkey-") as workdir:
        run = 0
        while total < args.budget and (not args.seconds or time.time() - start < args.seconds):
            seed = args.seed * 100003 + run
            n = min(args.run_inputs, args.budget - total)
            done, counts, problem = run_once(args.binary, seed, n, workdir, env)
            total += done
            for k, v in counts.items():
                totals[k] = totals.get(k, 0) + v
            if problem:
                failed += 1
                print("monkey run %d (seed %d): FAILED after %d inputs: %s" % (run, seed, done, problem), flush=True)
                with open(os.path.join(workdir, "stderr-%d.txt" % seed), errors="replace") as f:
                    sys.stdout.write("".join(f.readlines()[-20:]))
            else:
                passed += 1
                print("monkey run %d (seed %d): %d inputs, invariants held" % (run, seed, done), flush=True)
            run += 1
    print("monkey: %d inputs in %d runs, %.0f s: %s" % (
        total, run, time.time() - start, ", ".join("%s %d" % kv for kv in sorted(totals.items()))))
    return summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main())
