#!/usr/bin/env python3
"""Plays the game through `orvanta --headless --console` and reports the planets a run reaches.

Each piece goes where it fits best: the bot looks at the current piece and the preview and
takes the placement after which a random further piece (by the classic size weights) most
likely still fits, counting completed circles (which clear their neighbours) a little extra.
With --shots DIR it saves a screenshot at each warp's flash and at each arrival banner.

  tools/bot/play_journey.py --game build/app/orvanta [--content DIR] [--screen 1080x1920]
                            [--safe-area X,Y,W,H] [--seed N] [--moves N] [--shots DIR]
"""
import argparse
import json
import os
import sys
import tempfile

from console_game import ConsoleGame

SIZES = [(1, 17 / 20.0), (2, 2 / 20.0), (3, 1 / 20.0)]


class Game(ConsoleGame):
    def __init__(self, args):
        cmd = [args.game, "--headless", "--console", "--prefs", os.path.join(args.work, "prefs.db"),
               "--screen", args.screen, "--seed", str(args.seed)]
        if args.content:
            cmd += ["--content", args.content]
        if args.safe_area:
            cmd += ["--safe-area", args.safe_area]
        env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
                   SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        super().__init__(cmd, env=env, stderr=None)


def slot_of(obj):
    return int(round((obj["transform"]["worldRotation"] % 360) / 60.0)) % 6


def place(board, k, slot, n):
    """The board after a piece of n slices at `slot` lands on circle k (None if it does not fit)."""
    if not all(board[k][(slot + j) % 6] for j in range(n)):
        return None, False
    after = {c: list(v) for c, v in board.items()}
    for j in range(n):
        after[k][(slot + j) % 6] = False
    complete = not any(after[k])
    if complete:
        for c in (k, (k - 2) % 6 + 1, k % 6 + 1):
            after[c] = [True] * 6
    return after, complete


def value(board):
    fit = 0.0
    for n, w in SIZES:
        free = sum(1 for s in range(6) if any(all(board[c][(s + j) % 6] for j in range(n)) for c in board))
        fit += w * free / 6.0
    return 100 * fit + 0.3 * sum(sum(v) for v in board.values())


def expected(board):
    total = 0.0
    for s in range(6):
        for n, w in SIZES:
            options = [place(board, k, s, n) for k in range(1, 7)]
            values = [5 * done + value(b) for b, done in options if b is not None]
            total += w / 6.0 * (max(values) if values else -200)
    return total


def choose(game, piece, preview):
    board = {k: game("get /Board/Circle%d Circle.isEmpty" % k)["value"] for k in range(1, 7)}
    best = None
    for k in range(1, 7):
        after, done = place(board, k, *piece)
        if after is None:
            continue
        if preview:
            options = [place(after, k2, *preview) for k2 in range(1, 7)]
            options = [5 * d2 + expected(b2) for b2, d2 in options if b2 is not None]
            v = 5 * done + (max(options) if options else -1000)
        else:
            v = 5 * done + value(after)
        if best is None or v > best[0]:
            best = (v, k)
    return best[1] if best else None


def piece_at(game, path):
    r = game("get " + path)
    if not r.get("ok"):
        return None
    return slot_of(r["object"]), len(r["object"]["children"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--content")
    ap.add_argument("--screen", default="540x960")
    ap.add_argument("--safe-area")
    ap.add_argument("--seed", type=int, default=5)
    ap.add_argument("--moves", type=int, default=2000)
    ap.add_argument("--shots")
    args = ap.parse_args()
    args.work = tempfile.mkdtemp(prefix="orv-bot-")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    game = Game(args)
    game("frames 5")
    play = game("get /Canvas/StartPanel/SafeArea/PlayButton")["object"]["transform"]["worldPosition"]
    game("tap-at %d %d" % (play[0], play[1]))
    game("frames 30")
    warps = 0
    for move in range(args.moves):
        centre = game("get /Board/MainCircle")["object"]["children"]
        if len(centre) < 2:
            if game("get /Canvas/EndPanel")["object"]["active"]:
                break
            game("frames 10")
            continue
        piece = piece_at(game, "/Board/MainCircle/" + centre[1])
        ref = game("get /Board/MainCircle MainCircle.nextSlice").get("value")
        preview = piece_at(game, ref) if isinstance(ref, str) and ref else None
        k = choose(game, piece, preview)
        if k is None:
            break
        game("tap /Board/Circle%d" % k)
        game("frames 25")
        if game("get /Canvas/Flash")["ok"]:
            warps += 1
            score = game("get /Managers/ScoreManager ScoreManager.score")["value"]
            if args.shots:
                game("frames 50")
                game("screenshot %s/flash%d.png" % (args.shots, warps))
                game("frames 80")
                game("screenshot %s/banner%d.png" % (args.shots, warps))
            area = game("prefs")["prefs"].get("Area")
            print("warp %d at move %d, score %d: now in %s" % (warps, move, score, area), flush=True)
        while game("get /Canvas/Flash")["ok"]:
            game("frames 20")
    score = game("get /Managers/ScoreManager ScoreManager.score")["value"]
    if args.shots:
        game("screenshot %s/final.png" % args.shots)
    print("final score %d after %d warps; %s" % (score, warps, json.dumps(game("prefs")["prefs"])), flush=True)
    game.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
