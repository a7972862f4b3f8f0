#!/usr/bin/env python3
"""A bot that goes through the game's advertising as a new player would, and checks each step.

It accepts the consent dialog (asked for by default: without --ads-config the bot gives the
game a config of its own with "consentRequired": true), fills the board on purpose until the run
ends, revives through a rewarded test ad (the three fullest circles clear without scoring and
play goes on), ends the run again (no revive is offered twice), restarts (an interstitial shows)
and takes five tokens from the reward button. What it expects follows the SDK's settings: with
rewarded ads that do not fill, fail to show or pay nothing, it checks that the revive and the
reward button then change nothing; with interstitials that do not fill or fail, that none
shows. With --window it drives the game in a window (run it under xvfb-run) and clicks with
real mouse events through xdotool; the SDK then keeps its own time. It plays on a store of its
own in a temporary folder, removed at the end.

  tools/bot/play_ads.py --binary build/release/app/orvanta [--window] [--shots DIR]
                        [-- extra game args, e.g. --ads-config ads.json]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from console_game import ConsoleGame

START = "/Canvas/StartPanel/SafeArea"
END = "/Canvas/EndPanel/SafeArea"
CARD_CLOSE = "/AdManager/TestAds/Card/SafeArea/CloseButton"
CONSENT_ACCEPT = "/AdManager/TestAds/ConsentDialog/SafeArea/Panel/AcceptButton"


HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BINARY = os.path.normpath(os.path.join(HERE, "..", "..", "build", "release", "app",
                                               "orvanta"))


class Game(ConsoleGame):
    def __init__(self, binary, window, args, work):
        super().__init__([binary, "--console"] + ([] if window else ["--headless"]) + args)
        self.window = window
        self.work = work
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
            self.height = self.send("screenshot %s" % os.path.join(self.work, "size.png"))["height"]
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


def fill_until_game_over(game, circles, limit=200):
    """Puts each piece on the emptiest circle that takes it, so the board fills up."""
    for _ in range(limit):
        if game.value("/Managers/GameManager", "GameManager.gameIsOver"):
            return True
        state = game.send("get /Board/MainCircle MainCircle")["component"]["state"]
        s, n = state["pieceSlot"], state["pieceSlices"]
        if n < 1:
            game.send("frames 10")
            continue
        best, best_full = None, None
        for c in circles:
            free = game.value(c, "Circle.isEmpty")
            full = len(free) - sum(free) if free else None
            if free and all(free[(s + j) % len(free)] for j in range(n)) and (
                    best_full is None or full < best_full):
                best, best_full = c, full
        if best is None:
            game.send("frames 5")
            continue
        game.send("tap " + best)
        game.send("frames 30")
    return False


def main():
    p = argparse.ArgumentParser(
        description="Goes through consent, a revive by rewarded ad, the interstitial after a "
                    "restart and the reward button, checking each; exit 1 if a check fails.")
    p.add_argument("--binary", default=DEFAULT_BINARY,
                   help="the game binary (default: build/release/app/orvanta, as play.sh builds)")
    p.add_argument("--window", action="store_true", help="in a window, clicking with xdotool")
    p.add_argument("--seed", type=int, default=5)
    p.add_argument("--shots", default="", metavar="DIR", help="screenshots of each step")
    p.add_argument("extra", nargs="*", help="arguments for the game, after --")
    a = p.parse_args()
    if not os.path.exists(a.binary):
        p.error("no game at %s: build it (./scripts/play.sh --help builds it) or pass --binary"
                % a.binary)
    work = tempfile.mkdtemp(prefix="orv-ads-bot-")
    try:
        return run(a, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run(a, work):
    extra = list(a.extra)
    if "--ads-config" not in extra:
        config = os.path.join(work, "ads.json")
        with open(config, "w") as f:
            json.dump({"consentRequired": True}, f)
        extra += ["--ads-config", config]
    if "--prefs" not in extra:
        extra += ["--prefs", os.path.join(work, "prefs.db")]
    game = Game(a.binary, a.window, ["--seed", str(a.seed)] + extra, work)
    checks = []

    def check(name, ok):
        checks.append((name, bool(ok)))
        print(("ok   " if ok else "FAIL ") + name, flush=True)

    def shot(name):
        if a.shots:
            os.makedirs(a.shots, exist_ok=True)
            game.send("screenshot %s/%s.png" % (a.shots, name))

    def tokens():
        return game.send("prefs")["prefs"].get("Token", 0)

    settings = game.send("ads")["settings"]
    on = lambda name: settings.get(name) == "true"
    rewarded_shows = settings.get("rewardedLoad") == "fill" and not on("rewardedShowFails")
    rewarded_pays = rewarded_shows and not on("rewardWithheld")
    interstitial_shows = (settings.get("interstitialLoad") == "fill" and
                          not on("interstitialShowFails"))
    print("settings: %s" % json.dumps(settings), flush=True)

    if on("consentRequired") and not settings.get("consentUpdateError"):
        check("the consent dialog shows",
              game.until(lambda: game.send("ads")["screen"]["form"] == "consent"))
        shot("consent")
        game.click(CONSENT_ACCEPT)
        check("accepting closes it", game.until(lambda: game.send("ads")["screen"]["form"] == "none"))
    else:
        game.wait(1)
    ready = lambda: game.value("/AdManager", "AdManager.rewardedReady")
    if rewarded_shows:
        check("the rewarded ad is ready", game.until(ready))
    else:
        game.wait(3)
        check("no rewarded ad is ready (%s)" % settings.get("rewardedLoad"),
              settings.get("rewardedLoad") == "fill" or not ready())
    if not settings.get("bannerLoadError"):
        check("the banner shows", game.until(lambda: game.send("ads")["screen"]["banner"]))
    shot("banner")

    game.click(START + "/PlayButton")
    game.wait(0.2)
    circles = game.send("find Circle")["paths"]
    check("the run ends", fill_until_game_over(game, circles))
    game.wait(1.5)  # the end panel comes in
    shot("game_over")
    score = game.value("/Managers/ScoreManager", "ScoreManager.score")
    before = tokens()
    end_shown = lambda: game.send("get /Canvas/EndPanel")["object"]["active"]
    game.click(END + "/ReviveButton")
    if rewarded_shows:
        check("REVIVIR shows a rewarded ad", game.send("ads")["screen"]["card"] == "rewarded")
        shot("rewarded")
        earned = lambda: game.send("ads")["screen"]["rewardEarned"]
        if rewarded_pays:
            check("the reward arrives", game.until(earned))
        else:
            game.until(lambda: game.send("ads")["screen"]["cardCanClose"], 15)
            check("no reward is paid", not earned())
        game.wait(0.1)
        shot("rewarded_done")
    else:
        game.wait(0.5)
        check("REVIVIR without a rewarded ad shows nothing",
              game.send("ads")["screen"]["card"] == "none")
    revived = rewarded_pays
    counts = [len(f) - sum(f) for f in (game.value(c, "Circle.isEmpty") for c in circles)]
    if revived:
        check("the end panel is gone", not end_shown())
        check("three circles are cleared", counts.count(0) >= 3)
    else:
        check("the end panel stays", end_shown())
    check("the revive scored nothing",
          game.value("/Managers/ScoreManager", "ScoreManager.score") == score)
    check("the revive paid no token", tokens() == before)
    if rewarded_shows:
        game.click(CARD_CLOSE)
        check("the card closes", game.until(lambda: game.send("ads")["screen"]["card"] == "none"))
        game.wait(0.5)
    if revived:
        check("play goes on", fill_until_game_over(game, circles))
        check("the second game over offers no revive",
              not game.send("get " + END + "/ReviveButton")["object"]["active"])
        game.wait(1.5)
        shot("second_game_over")

    game.click(END + "/RestartButton")
    card = lambda: game.send("ads")["screen"]["card"]
    if interstitial_shows:
        check("a reload shows an interstitial", game.until(lambda: card() == "interstitial"))
        shot("interstitial")
        check("its close button comes with the countdown's end",
              game.until(lambda: game.send("ads")["screen"]["cardCanClose"]))
        game.click(CARD_CLOSE)
    else:
        game.wait(2)
        check("a reload shows no interstitial (%s)" % settings.get("interstitialLoad"),
              card() == "none")
    if rewarded_shows:
        game.until(ready)
    game.wait(1)
    before = tokens()
    if rewarded_shows:
        game.click(START + "/RewardButton")
        if rewarded_pays:
            game.until(lambda: game.send("ads")["screen"]["rewardEarned"])
        else:
            game.until(lambda: game.send("ads")["screen"]["cardCanClose"], 15)
    else:
        if game.send("get " + START + "/RewardButton")["object"]["active"]:
            game.click(START + "/RewardButton")
        game.wait(0.5)
        check("without a rewarded ad the reward button shows nothing", card() == "none")
    game.wait(0.2)
    paid = 5 if rewarded_pays else 0
    check("the reward button pays %d tokens" % paid, tokens() == before + paid)
    if rewarded_shows:
        game.click(CARD_CLOSE)
    game.wait(0.5)
    check("once", tokens() == before + paid)
    log = game.send("log")["lines"]
    print(json.dumps({"log": log}))
    game.close()
    return 0 if all(ok for _, ok in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
