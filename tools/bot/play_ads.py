#!/usr/bin/env python3
"""A bot that goes through the game's advertising as a new player would, and checks each step.

It answers the consent dialog when one shows, fills the board on purpose until the run ends,
revives through a rewarded test ad (the three fullest circles clear without scoring and play goes
on), ends the run again (no revive is offered twice), restarts (an interstitial shows) and takes
five tokens from the reward button. With --window it drives the game in a window (run it under
xvfb-run) and clicks with real mouse events through xdotool; the SDK then keeps its own time.

  tools/bot/play_ads.py --binary build/test/app/orvanta [--window] [--shots DIR]
                        [-- extra game args, e.g. --ads-config ads.json]
"""
import argparse
import json
import os
import subprocess
import sys
import time

from console_game import ConsoleGame

START = "/Canvas/StartPanel/SafeArea"
END = "/Canvas/EndPanel/SafeArea"
CARD_CLOSE = "/AdManager/TestAds/Card/SafeArea/CloseButton"
CONSENT_ACCEPT = "/AdManager/TestAds/ConsentDialog/SafeArea/Panel/AcceptButton"


class Game(ConsoleGame):
    def __init__(self, binary, window, args):
        super().__init__([binary, "--console"] + ([] if window else ["--headless"]) + args)
        self.window = window
        self.height = None

    def wait(self, seconds):
        """Game time passes: frames headless, real time in a window (the SDK keeps its own)."""
        if self.window:
            time.sleep(seconds)
            self.send("frames 1")
        else:
            self.send("frames %d" % round(seconds * 60))

    def click(self, path):
        if self.window:
            return self.mouse_click(path)
        answer = self.send("click " + path)
        if not answer["ok"]:
            print("click %s: %s" % (path, answer["error"]), flush=True)
        return answer["ok"]

    def mouse_click(self, path):
        """A real click through the X server at the object's centre (pixels, origin bottom-left)."""
        if self.height is None:
            self.height = self.send("screenshot /tmp/orvanta-ads-bot-size.png")["height"]
        x, y, _ = self.send("get " + path)["object"]["transform"]["worldPosition"]
        win = subprocess.check_output(["xdotool", "search", "--sync", "--name", "Orvanta"], text=True).split()[0]
        subprocess.check_call(["xdotool", "mousemove", "--window", win, str(int(x)), str(int(self.height - y)),
                               "click", "1"])
        time.sleep(0.2)
        self.send("frames 1")
        return True

    def until(self, test, seconds=10):
        for _ in range(int(seconds * 10)):
            if test():
                return True
            self.wait(0.1)
        return test()


def slot_index(degrees):
    return round((degrees % 360.0) / 60.0) % 6


def fill_until_game_over(game, circles, limit=200):
    """Puts each piece on the emptiest circle that takes it, so the board fills up."""
    for _ in range(limit):
        if game.value("/Managers/GameManager", "GameManager.gameIsOver"):
            return True
        piece = game.value("/Board/MainCircle", "MainCircle.tempSlice")
        obj = game.send("get " + piece).get("object") if piece else None
        if not obj:
            game.send("frames 10")
            continue
        s, n = slot_index(obj["transform"]["worldRotation"]), len(obj["children"])
        best, best_full = None, 7
        for c in circles:
            free = game.value(c, "Circle.isEmpty")
            if free and all(free[(s + j) % 6] for j in range(n)) and 6 - sum(free) < best_full:
                best, best_full = c, 6 - sum(free)
        if best is None:
            game.send("frames 5")
            continue
        game.send("tap " + best)
        game.send("frames 30")
    return False


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", default="build/test/app/orvanta")
    p.add_argument("--window", action="store_true")
    p.add_argument("--seed", type=int, default=5)
    p.add_argument("--shots", default="")
    p.add_argument("extra", nargs="*")
    a = p.parse_args()
    prefs = "/tmp/orvanta-ads-bot-%d.db" % os.getpid()
    game = Game(a.binary, a.window, ["--seed", str(a.seed), "--prefs", prefs] + a.extra)
    checks = []

    def check(name, ok):
        checks.append((name, bool(ok)))
        print(("ok   " if ok else "FAIL ") + name, flush=True)

    def shot(name):
        if a.shots:
            os.makedirs(a.shots, exist_ok=True)
            game.send("screenshot %s/%s.png" % (a.shots, name))

    game.wait(1)
    if game.send("ads")["screen"]["form"] == "consent":
        shot("consent")
        game.click(CONSENT_ACCEPT)
    check("the rewarded ad is ready", game.until(lambda: game.value("/AdManager", "AdManager.rewardedReady")))
    check("the banner shows", game.until(lambda: game.send("ads")["screen"]["banner"]))
    shot("banner")

    game.click(START + "/PlayButton")
    game.wait(0.2)
    circles = game.send("find Circle")["paths"]
    check("the run ends", fill_until_game_over(game, circles))
    game.wait(1.5)  # the end panel comes in
    shot("game_over")
    score = game.value("/Managers/ScoreManager", "ScoreManager.score")
    tokens = game.send("prefs")["prefs"].get("Token", 0)
    game.click(END + "/ReviveButton")
    check("REVIVIR shows a rewarded ad", game.send("ads")["screen"]["card"] == "rewarded")
    shot("rewarded")
    check("the reward arrives", game.until(lambda: game.send("ads")["screen"]["rewardEarned"]))
    game.wait(0.1)
    shot("rewarded_done")
    counts = [6 - sum(game.value(c, "Circle.isEmpty")) for c in circles]
    check("the end panel is gone", not game.value("/Canvas/EndPanel", "") and
          not game.send("get /Canvas/EndPanel")["object"]["active"])
    check("three circles are cleared", counts.count(0) >= 3)
    check("the revive scored nothing", game.value("/Managers/ScoreManager", "ScoreManager.score") == score)
    check("the revive paid no token", game.send("prefs")["prefs"].get("Token", 0) == tokens)
    game.click(CARD_CLOSE)
    check("the card closes", game.until(lambda: game.send("ads")["screen"]["card"] == "none"))
    check("play goes on", fill_until_game_over(game, circles))
    check("the second game over offers no revive",
          not game.send("get " + END + "/ReviveButton")["object"]["active"])
    game.wait(1.5)
    shot("second_game_over")

    game.click(END + "/RestartButton")
    check("a reload shows an interstitial", game.until(lambda: game.send("ads")["screen"]["card"] == "interstitial"))
    shot("interstitial")
    check("its close button comes with the countdown's end",
          game.until(lambda: game.send("ads")["screen"]["cardCanClose"]))
    game.click(CARD_CLOSE)
    game.until(lambda: game.value("/AdManager", "AdManager.rewardedReady"))
    game.wait(1)
    before = game.send("prefs")["prefs"].get("Token", 0)
    game.click(START + "/RewardButton")
    game.until(lambda: game.send("ads")["screen"]["rewardEarned"])
    game.wait(0.2)
    after = game.send("prefs")["prefs"].get("Token", 0)
    check("the reward button pays 5 tokens", after == before + 5)
    game.click(CARD_CLOSE)
    game.wait(0.5)
    check("once", game.send("prefs")["prefs"].get("Token", 0) == before + 5)
    log = game.send("log")["lines"]
    print(json.dumps({"log": log}))
    game.close()
    os.remove(prefs) if os.path.exists(prefs) else None
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
