#!/usr/bin/env python3
"""A bot that plays Orvanta through the headless console, as a careful player would.

It starts a run, then for every piece picks the board circle that takes it and is fullest (so
circles complete), taps it and waits for the landing. It stops at game over or after --moves.

  tools/bot/play_bot.py --binary build/dev/app/orvanta --moves 200 [--audio-out run.wav]
                        [--screenshot-every 25 --shots /tmp/shots] [-- extra game args]
"""
import argparse
import json
import os
import sys

from console_game import ConsoleGame

PLAY_BUTTON = "/Canvas/StartPanel/SafeArea/PlayButton"


class Game(ConsoleGame):
    def __init__(self, binary, args):
        super().__init__([binary, "--headless", "--console"] + args)


def slot_index(degrees):
    q = (degrees % 360.0) / 60.0
    r = round(q)  # Python rounds halves to even, as the game does
    return r % 6


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", default="build/dev/app/orvanta")
    p.add_argument("--moves", type=int, default=150)
    p.add_argument("--seed", type=int, default=3)
    p.add_argument("--shots", default="")
    p.add_argument("--screenshot-every", type=int, default=0)
    p.add_argument("--sounds", default="", help="write every sound started to this JSON file")
    p.add_argument("extra", nargs="*")
    a = p.parse_args()
    game = Game(a.binary, ["--seed", str(a.seed)] + a.extra)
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
        piece = game.value("/Board/MainCircle", "MainCircle.tempSlice")
        obj = game.send("get " + piece).get("object") if piece else None
        if not obj or obj["children"] is None:
            game.send("frames 10")
            continue
        s, n = slot_index(obj["transform"]["worldRotation"]), len(obj["children"])
        best, best_full = None, -1
        for c in circles:
            free = game.value(c, "Circle.isEmpty")
            if free and all(free[(s + j) % 6] for j in range(n)):
                full = 6 - sum(free)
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
