#!/usr/bin/env python3
"""A bot that plays Orvanta through the headless console, as a careful player would.

It starts a run, then for every piece picks the board circle that takes it and is fullest (so
circles complete), taps it and waits for the landing. It stops at game over or after --moves.
The circles, their slots and the piece in play come from the scene through the console. It plays
on a preference store of its own in a temporary folder, removed at the end, unless the game
arguments after `--` name one (`-- --prefs FILE`, to play several runs on one store).

  tools/bot/play_bot.py --binary build/release/app/orvanta --moves 200
                        [--screenshot-every 25 --shots DIR] [--sounds FILE.json]
                        [-- extra game args, e.g. --prefs FILE --audio-out run.wav]
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

from console_game import ConsoleGame

PLAY_BUTTON = "/Canvas/StartPanel/SafeArea/PlayButton"


HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BINARY = os.path.normpath(os.path.join(HERE, "..", "..", "build", "release", "app",
                                               "orvanta"))


class Game(ConsoleGame):
    def __init__(self, binary, args):
        super().__init__([binary, "--headless", "--console"] + args)


def slot_index(degrees):
    """The slot a piece turned by `degrees` covers first (halves round to even, as the game's)."""
    return round((degrees % 360.0) / 60.0) % 6


def main():
    p = argparse.ArgumentParser(
        description="Plays one run through the headless console and prints its moves, score and "
                    "store as one JSON line.")
    p.add_argument("--binary", default=DEFAULT_BINARY,
                   help="the game binary (default: build/release/app/orvanta, as play.sh builds)")
    p.add_argument("--moves", type=int, default=150)
    p.add_argument("--seed", type=int, default=3)
    p.add_argument("--shots", default="", metavar="DIR", help="folder for the screenshots")
    p.add_argument("--screenshot-every", type=int, default=0, metavar="N",
                   help="a screenshot every N moves (with --shots)")
    p.add_argument("--sounds", default="", help="write every sound started to this JSON file")
    p.add_argument("extra", nargs="*", help="arguments for the game, after --")
    a = p.parse_args()
    if not os.path.exists(a.binary):
        p.error("no game at %s: build it (./scripts/play.sh --help builds it) or pass --binary"
                % a.binary)
    work = None
    extra = list(a.extra)
    if "--prefs" not in extra:  # never the player's own store
        work = tempfile.mkdtemp(prefix="orv-bot-")
        extra += ["--prefs", os.path.join(work, "prefs.db")]
    try:
        return play(a, extra)
    finally:
        if work:
            shutil.rmtree(work, ignore_errors=True)


def play(a, extra):
    game = Game(a.binary, ["--seed", str(a.seed)] + extra)
    game.send("frames 2")
    game.send("click " + PLAY_BUTTON)
    game.send("frames 3")
    circles = game.send("find Circle")["paths"]
    moves = 0
    sounds = []
    while moves < a.moves:
        if game.value("/Managers/GameManager", "GameManager.gameIsOver"):
            print("game over after %d moves" % moves)
            break
        state = game.send("get /Board/MainCircle MainCircle")["component"]["state"]
        s, n = state["pieceSlot"], state["pieceSlices"]
        if n < 1:
            game.send("frames 10")
            continue
        best, best_full = None, -1
        for c in circles:
            free = game.value(c, "Circle.isEmpty")
            if free and all(free[(s + j) % len(free)] for j in range(n)):
                full = len(free) - sum(free)
                if full > best_full:
                    best, best_full = c, full
        if best is None:
            game.send("frames 5")
            continue
        game.send("tap " + best)
        game.send("frames 30")
        moves += 1
        if a.sounds:
            sounds += game.send("sounds")["sounds"]
        if a.screenshot_every and a.shots and moves % a.screenshot_every == 0:
            os.makedirs(a.shots, exist_ok=True)
            game.send("screenshot %s/move%03d.png" % (a.shots, moves))
    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
        game.send("frames 90")
        game.send("screenshot %s/final.png" % a.shots)
    score = game.value("/Managers/ScoreManager", "ScoreManager.score")
    prefs = game.send("prefs")["prefs"]
    if a.sounds:
        with open(a.sounds, "w") as f:
            json.dump(sounds, f, indent=0)
    print(json.dumps({"moves": moves, "score": score, "prefs": prefs}))
    game.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
