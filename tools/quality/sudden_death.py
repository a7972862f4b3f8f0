#!/usr/bin/env python3
"""A sudden-death runner: plays the game, buys skins and earns tokens, and kills the process
with SIGKILL at random moments; after every kill it checks the preference store:

  - `PRAGMA integrity_check` is "ok" and the next start takes the store without a warning that
    it was unusable or moved aside,
  - nothing is below what the console last reported (the console answers once the saves of its
    command are written): best scores and unlocks never fall, and tokens plus the prices of the
    skins owned never fall (a purchase moves tokens into a skin, all in one transaction),
  - the selected skin is owned.

  tools/quality/sudden_death.py --binary build/asan/app/orvanta --seed 3 --budget 50

Half the lives die in the middle of shopping, moments after a skin button is clicked; the others
at a random moment of play, after their first report. A kill only counts when the game was alive
to receive it: a game that ended by itself (a crash), never answered, or wrote a sanitizer report
fails the kill. A report answered "saved": false is not held against the store (the answer said
its saves were not in the file). The price probe at the start must itself run cleanly. The budget
is the number of kills, in stores of --lives kills each. Prints what it did and "N passed,
N failed" (one verdict per kill).
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import json

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import sanitizer_env, sanitizer_report, summary  # noqa: E402

SKINS = "/Canvas/SkinsPanel/SafeArea/Skin%d"
START = "/Canvas/StartPanel/SafeArea/"


def shopping(button, balance):
    """A life that dies during a purchase: killed moments after the skin button is clicked."""
    lines = ["frames 2", "prefs", "set-pref Token int %d" % balance, "prefs",
             "click " + START + "SkinsButton", "frames 3", "click " + SKINS % button, "prefs"]
    return lines, 6  # the kill comes after this many answers


def purchase_whole(before, stored, button, balance, prices):
    """A purchase is kept whole or not at all: owned, paid and selected together."""
    key = "Skin%dUnlocked" % button
    paid = balance - prices[button - 1]
    if stored.get(key) == 1:
        if stored.get("Token") != paid or stored.get("Skin") != button - 1:
            return "skin %d kept with %s tokens (paid: %d) and selection %s" % (
                button - 1, stored.get("Token"), paid, stored.get("Skin"))
    elif stored.get("Token") != balance or stored.get("Skin", 0) != before.get("Skin", 0):
        return "skin %d not bought, yet tokens are %s (were %d) and selection %s (was %s)" % (
            button - 1, stored.get("Token"), balance, stored.get("Skin"), before.get("Skin", 0))
    return None


def script(rng, life):
    """The commands of one life: fund, shop, play; `prefs` often so there is a recent report."""
    lines = ["frames 2", "prefs", "set-pref Token int %d" % (100000 + 10000 * life), "prefs"]
    for _ in range(rng.randrange(1, 4)):
        lines += ["click " + START + "SkinsButton", "frames 3"]
        for _ in range(rng.randrange(1, 4)):
            lines += ["click " + SKINS % rng.randrange(1, 6), "prefs"]
        lines += ["click /Canvas/SkinsPanel/SafeArea/BackButton", "frames 3", "prefs"]
    lines += ["click " + START + "PlayButton", "frames 2"]
    for i in range(400):
        lines.append("tap /Board/Circle%d" % rng.randrange(1, 7))
        lines.append("frames %d" % rng.randrange(1, 30))
        if i % 3 == 0:
            lines.append("prefs")
    return lines


class Life:
    """One game process fed a script; remembers the last `prefs` answer it read."""

    def __init__(self, binary, store, commands, env, err):
        # Drawn only when asked: the store is what is checked, and frames go several times faster.
        self.proc = subprocess.Popen([binary, "--headless", "--console", "--draw-when-asked", "--prefs", store],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err,
                                     text=True, bufsize=1, env=env)
        self.reported = None
        self.answers = 0
        self.bad_answer = None
        self.unsaved = False  # an answer said its saves were not in the file
        self.lock = threading.Lock()
        threading.Thread(target=self._write, args=(commands,), daemon=True).start()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _write(self, commands):
        try:
            for c in commands:
                self.proc.stdin.write(c + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            pass

    def _read(self):
        for line in self.proc.stdout:
            try:
                answer = json.loads(line)
            except ValueError:
                self.bad_answer = line[:200]
                continue
            with self.lock:
                self.answers += 1
                if isinstance(answer, dict) and answer.get("saved") is False:
                    self.unsaved = True
                # Only what is known to be in the file counts as reported.
                if isinstance(answer, dict) and "prefs" in answer and not self.unsaved:
                    self.reported = answer["prefs"]


def wealth(prefs, prices):
    owned = sum(prices[i] for i in range(1, len(prices)) if prefs.get("Skin%dUnlocked" % (i + 1)) == 1)
    return prefs.get("Token", 0) + owned


def read_store(store):
    """Integrity and rows of the store, as the next start would find them."""
    db = sqlite3.connect(store, timeout=5)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        if "prefs" not in tables:
            # Killed before the first save committed: the file must still be empty (a new store);
            # a file with content and no table would be refused by the next start.
            if os.path.getsize(store) != 0:
                return "a %d-byte file without the prefs table" % os.path.getsize(store), {}
            return check, {}
        rows = {k: v for k, kind, v in db.execute("SELECT key, kind, value FROM prefs")}
    finally:
        db.close()
    return check, rows


def verify(store, reported, prices):
    if not os.path.exists(store):
        return "the store is gone" if reported else None
    try:
        check, stored = read_store(store)
    except sqlite3.DatabaseError as e:
        return "the store cannot be read: %s" % e
    if check != "ok":
        return "integrity_check: %s" % check
    if not reported:
        return None
    for key, value in reported.items():
        monotone = key.startswith("HighScore") or key.endswith("Unlocked")
        if monotone and isinstance(value, int) and stored.get(key, 0) < value:
            return "%s is %s, below the reported %s" % (key, stored.get(key), value)
    if wealth(stored, prices) < wealth(reported, prices):
        return "tokens plus owned skins fell from %d to %d" % (wealth(reported, prices), wealth(stored, prices))
    skin = stored.get("Skin", 0)
    if isinstance(skin, int) and 0 < skin < len(prices) and stored.get("Skin%dUnlocked" % (skin + 1)) != 1:
        return "skin %d is selected but not owned" % skin
    return None


def prices_of(binary, env, workdir):
    """The skin prices, from a run that must itself end cleanly; raises ValueError otherwise."""
    out = subprocess.run([binary, "--headless", "--console", "--prefs", os.path.join(workdir, "probe.db")],
                         input="frames 1\nget /Managers/SkinManager SkinManager.requiredTokensToUnlock\nquit\n",
                         capture_output=True, text=True, env=env, timeout=120)
    report = sanitizer_report(out.stderr)
    if report:
        raise ValueError("sanitizer: " + report)
    if out.returncode != 0:
        raise ValueError("exit %d" % out.returncode)
    try:
        return json.loads(out.stdout.splitlines()[1])["value"]
    except (IndexError, ValueError, KeyError, TypeError):
        raise ValueError("no prices in %r" % out.stdout[:200])


def ended_by_itself(proc):
    """Why the game ended before the kill, or None while it runs."""
    code = proc.poll()
    if code is None:
        return None
    return "the game ended by itself before the kill (%s)" % (
        "signal %d" % -code if code < 0 else "exit %d" % code)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--budget", type=int, default=20, help="kills in all")
    ap.add_argument("--lives", type=int, default=8, help="kills per store")
    ap.add_argument("--max-delay", type=float, default=2.5, help="latest kill, seconds after start")
    ap.add_argument("--seconds", type=float, default=0, help="stop starting lives after this long")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    env = sanitizer_env()
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"  # killed runs leak by design
    passed = failed = kills = answers = purchases = 0
    start = time.time()
    with tempfile.TemporaryDirectory(prefix="orv-sudden-") as workdir:
        try:
            prices = prices_of(args.binary, env, workdir)
        except (ValueError, subprocess.TimeoutExpired) as e:
            print("price probe: FAILED: %s" % e, flush=True)
            return summary(0, 1)
        store = None
        while kills < args.budget and (not args.seconds or time.time() - start < args.seconds):
            if kills % args.lives == 0:
                store = os.path.join(workdir, "store-%d.db" % kills)
            errfile = os.path.join(workdir, "stderr-%d.txt" % kills)
            with open(errfile, "w") as err:
                before = read_store(store)[1] if os.path.exists(store) else {}
                locked = [b for b in range(2, len(prices) + 1) if before.get("Skin%dUnlocked" % b) != 1]
                shop = rng.random() < 0.5 and locked
                if shop:
                    button, balance = rng.choice(locked), 100000 + 10000 * kills
                    commands, after = shopping(button, balance)
                    life = Life(args.binary, store, commands, env, err)
                    deadline = time.time() + 60
                    while life.answers < after and time.time() < deadline and life.proc.poll() is None:
                        time.sleep(0.001)
                    time.sleep(rng.uniform(0, 0.03))
                else:
                    life = Life(args.binary, store, script(rng, kills), env, err)
                    # The moment of death is counted from the first report: start-up is not play.
                    deadline = time.time() + 60
                    while life.reported is None and time.time() < deadline and life.proc.poll() is None:
                        time.sleep(0.001)
                    time.sleep(rng.uniform(0.05, args.max_delay))
                died = ended_by_itself(life.proc)
                life.proc.send_signal(signal.SIGKILL)
                life.proc.wait()
                life.reader.join(timeout=10)
            kills += 1
            with life.lock:
                reported, n = life.reported, life.answers
            answers += n
            with open(errfile, errors="replace") as f:
                errors = f.read()
            problem = died
            if not problem and reported is None and not life.unsaved:
                problem = "no report before the kill (%d answers)" % n
            if not problem and shop and n < 6:
                problem = "only %d of 6 answers while shopping" % n
            if not problem:
                problem = verify(store, reported, prices)
            if not problem and shop and n >= 6:
                problem = purchase_whole(before, read_store(store)[1], button, balance, prices)
            if not problem and any(m in errors for m in ("unusable", "moved it to", "left untouched")):
                problem = "the game found the store unusable at start: " + errors.strip().splitlines()[-1]
            if not problem and life.bad_answer:
                problem = "a malformed answer: %r" % life.bad_answer
            if not problem and sanitizer_report(errors):
                problem = "sanitizer: " + sanitizer_report(errors)
            after = read_store(store)[1] if os.path.exists(store) else {}
            purchases += sum(1 for k, v in after.items() if k.endswith("Unlocked") and v == 1 and before.get(k) != 1)
            if problem:
                failed += 1
                print("kill %d: FAILED after %d answers: %s" % (kills, n, problem), flush=True)
            else:
                passed += 1
    print("sudden death: %d kills in %d stores, %d console answers before the kills, %d skins bought, %.0f s" % (
        kills, (kills + args.lives - 1) // args.lives, answers, purchases, time.time() - start))
    return summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main())
