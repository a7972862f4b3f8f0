#!/usr/bin/env python3
"""A console monkey: drives the game with every input a player (or the phone) can cause through
the console: random taps, clicks, drags, wheel steps, the back key, losing and regaining focus,
frames of random and zero length, resizes, reloads, time scales, the test ads' settings (fills,
failures, delays: what the network does), screenshots and draws. It checks after every input that

  - every command is answered with one JSON line,
  - the score is never negative,
  - the token balance only falls on a skin purchase (a skin unlocked in the same step),
  - the centre circle holds at most one current piece,
  - the game exits cleanly at the end, with no sanitizer report.

  tools/quality/monkey.py --binary build/asan/app/orvanta --seed 7 --budget 3000

The budget is the number of inputs, spread over runs of --run-inputs each (a new process with a
fresh store per run). The game draws only when asked (--draw-when-asked: a screenshot or `render`,
both among the inputs), which makes a run several times faster; --draw-every-frame draws them all.
Prints what it did and "N passed, N failed" (one verdict per run).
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
# The test ads' settings as the network and the player's answers make them.
ADS = [("interstitialLoad", ["fill", "fill", "nofill", "error"]),
       ("rewardedLoad", ["fill", "fill", "nofill", "error"]),
       ("interstitialShowFails", ["false", "false", "true"]),
       ("rewardedShowFails", ["false", "false", "true"]),
       ("rewardWithheld", ["false", "false", "true"]),
       ("bannerLoadError", ["", "no connection"]),
       ("consentRequired", ["false", "true"]),
       ("loadDelay", ["0", "0.2", "2"]),
       ("eventDelay", ["0", "0.1", "1"]),
       ("interstitialCountdown", ["0", "1", "5"]),
       ("rewardedCountdown", ["0", "1", "5"])]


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
        self.shot = None  # where screenshots go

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
        g, rng = self.g, self.rng
        r = rng.random()
        if r < 0.27 and self.circles:
            g.send("tap " + rng.choice(self.circles))
            return "tap", False
        if r < 0.35:
            g.send("tap-at %d %d" % (rng.randrange(-20, 1100), rng.randrange(-20, 2000)))
            return "tap-at", False
        if r < 0.50 and self.buttons:
            path = rng.choice(self.buttons)
            g.send('click "%s"' % path if " " in path else "click " + path)
            return "click", "Skin" in path
        if r < 0.73:
            g.send("frames %d %r" % (rng.randrange(1, 40), rng.choice(DTS)))
            return "frames", False
        if r < 0.76:
            x, y = rng.randrange(-20, 1100), rng.randrange(-20, 2000)
            g.send("drag %d %d %d %d %d" % (x, y, x + rng.randrange(-600, 600), y + rng.randrange(-900, 900),
                                            rng.randrange(1, 30)))
            return "drag", False
        if r < 0.78:
            g.send("wheel %d %d %d" % (rng.randrange(0, 1100), rng.randrange(0, 2000), rng.choice([-3, -1, 1, 3])))
            return "wheel", False
        if r < 0.80:
            g.send("back")
            return "back", False
        if r < 0.82:
            # Mostly a short trip away and back; now and then the game stays away a while.
            g.send("focus 0")
            if rng.random() < 0.8:
                g.send("frames %d" % rng.randrange(0, 5))
                g.send("focus 1")
            return "focus", False
        if r < 0.83:
            g.send("focus 1")
            return "focus", False
        if r < 0.86:
            name, values = rng.choice(ADS)
            value = rng.choice(values)
            g.send('ads %s "%s"' % (name, value) if not value or " " in value else "ads %s %s" % (name, value))
            return "ads", False
        if r < 0.88:
            g.send("time-scale %r" % rng.choice([0, 0, 0.25, 1, 1, 1, 3, 100]))
            return "time-scale", False
        if r < 0.91:
            w, h = rng.choice(SCREENS)
            g.send("screen %d %d" % (w, h))
            return "screen", False
        if r < 0.92:
            g.send("reload")
            return "reload", False
        if r < 0.93:
            g.send("set-pref Token int %d" % rng.choice([0, 5, 40, 500, 100000]))
            return "set-tokens", False
        if r < 0.95:
            g.send("render")
            return "render", False
        if r < 0.96:
            answer = g.send("screenshot " + self.shot)
            if not answer.get("ok"):
                raise GameError("screenshot refused: %s" % answer.get("error"))
            return "screenshot", False
        g.send(rng.choice(["sounds", "log", "get /Board/MainCircle", "time-scale", "ads", "prefs"]))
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


def run_once(binary, seed, inputs, workdir, env, draw_every_frame=False, deadline=None):
    rng = random.Random(seed)
    store = os.path.join(workdir, "prefs-%d.db" % seed)
    err = os.path.join(workdir, "stderr-%d.txt" % seed)
    args = ["--seed", str(seed), "--prefs", store] + ([] if draw_every_frame else ["--draw-when-asked"])
    game = Game(binary, args, err, env)
    m = Monkey(game, rng)
    m.shot = os.path.join(workdir, "shot-%d.png" % seed)
    problem = None
    done = 0
    try:
        m.look()
        game.send("frames 2")
        game.send("tap-at 270 454")  # the play button of the start panel
        for done in range(1, inputs + 1):
            if deadline and time.time() > deadline:
                done -= 1
                break  # the time is up: this run ends here, judged like any other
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
    ap.add_argument("--seconds", type=float, default=0, help="stop after this long (the run under way ends then)")
    ap.add_argument("--draw-every-frame", action="store_true", help="draw every frame (slower)")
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
            done, counts, problem = run_once(args.binary, seed, n, workdir, env, args.draw_every_frame,
                                             start + args.seconds if args.seconds else None)
            total += max(done, 1)  # a run that fails at once still uses up the budget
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
