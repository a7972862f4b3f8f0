#!/usr/bin/env python3
"""Plays the game through `orvanta --headless --console` and reports the planets a run reaches.

Each piece goes where it fits best: the bot looks at the current piece and the preview and
takes the placement after which a random further piece (by the draw's size weights) most
likely still fits, counting completed circles (which clear their neighbours) a little extra.
What it knows of the board comes from the scene through the console: the board circles
(`find Circle`), each one's slots and neighbours (`get PATH Circle`), and the pieces and the
size weights of the planet being played (`get /Board/MainCircle MainCircle`).
With --shots DIR it saves a screenshot at each warp's flash and at each arrival banner.
It plays on a preference store of its own in a temporary folder, removed at the end.
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

from console_game import ConsoleGame

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_GAME = os.path.normpath(os.path.join(HERE, "..", "..", "build", "release", "app", "orvanta"))
PLAY_BUTTON = "/Canvas/StartPanel/SafeArea/PlayButton"
TRIES = 10  # without --seed: seeds 1, 2, ... until a run travels, at most this many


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


class Board:
    """The board as the scene holds it: circles, their slots and neighbours, and the rule that a
    full circle clears itself and its neighbours."""

    def __init__(self, game):
        self.circles = game("find Circle")["paths"]
        self.neighbours, self.slots = {}, 0
        for c in self.circles:
            circle = game("get %s Circle" % c)["component"]
            self.neighbours[c] = [n for n in circle["neighbours"] if n in self.circles]
            self.slots = len(circle["isEmpty"])

    def read(self, game):
        return {c: game("get %s Circle.isEmpty" % c)["value"] for c in self.circles}

    def place(self, board, c, slot, n):
        """The board after a piece of n slices at `slot` lands on circle c (None if it does not
        fit), and whether it completed the circle."""
        if not all(board[c][(slot + j) % self.slots] for j in range(n)):
            return None, False
        after = {k: list(v) for k, v in board.items()}
        for j in range(n):
            after[c][(slot + j) % self.slots] = False
        complete = not any(after[c])
        if complete:
            for k in [c] + self.neighbours[c]:
                after[k] = [True] * self.slots
        return after, complete

    def value(self, board, sizes):
        fit = 0.0
        for n, w in sizes:
            free = sum(1 for s in range(self.slots)
                       if any(all(board[c][(s + j) % self.slots] for j in range(n)) for c in board))
            fit += w * free / float(self.slots)
        return 100 * fit + 0.3 * sum(sum(v) for v in board.values())

    def expected(self, board, sizes, turns):
        total = 0.0
        for s in range(turns):
            for n, w in sizes:
                options = [self.place(board, c, s, n) for c in self.circles]
                values = [5 * done + self.value(b, sizes) for b, done in options if b is not None]
                total += w / float(turns) * (max(values) if values else -200)
        return total


def draw(game):
    """The current piece and the preview as (slot, slices) or None, the size weights as
    (slices, share) and the number of turns a piece can take."""
    state = game("get /Board/MainCircle MainCircle")["component"]["state"]
    total = float(sum(s["weight"] for s in state["sizeWeights"])) or 1.0
    sizes = [(s["slices"], s["weight"] / total) for s in state["sizeWeights"]]
    piece = (state["pieceSlot"], state["pieceSlices"]) if state["pieceSlices"] > 0 else None
    preview = (state["previewSlot"], state["previewSlices"]) if state["previewSlices"] > 0 else None
    return piece, preview, sizes, state["turns"]


def choose(game, board_rules, piece, preview, sizes, turns):
    board = board_rules.read(game)
    best = None
    for c in board_rules.circles:
        after, done = board_rules.place(board, c, *piece)
        if after is None:
            continue
        if preview:
            options = [board_rules.place(after, c2, *preview) for c2 in board_rules.circles]
            options = [5 * d2 + board_rules.expected(b2, sizes, turns)
                       for b2, d2 in options if b2 is not None]
            v = 5 * done + (max(options) if options else -1000)
        else:
            v = 5 * done + board_rules.value(after, sizes)
        if best is None or v > best[0]:
            best = (v, c)
    return best[1] if best else None


def main():
    ap = argparse.ArgumentParser(
        description="Plays runs for the journey through the headless console, printing each warp "
                    "(with --shots, pictures of every warp's flash and arrival banner).")
    ap.add_argument("--game", default=DEFAULT_GAME,
                    help="the game binary (default: build/release/app/orvanta, as play.sh builds)")
    ap.add_argument("--content", help="a content folder (default: the game's)")
    ap.add_argument("--screen", default="540x960")
    ap.add_argument("--safe-area")
    ap.add_argument("--seed", type=int,
                    help="seed of the one run to play (default: seeds 1, 2, ... until a run "
                         "reaches another planet, at most %d)" % TRIES)
    ap.add_argument("--moves", type=int, default=2000)
    ap.add_argument("--shots", metavar="DIR", help="write flash<N>.png, banner<N>.png, final.png")
    args = ap.parse_args()
    if not os.path.exists(args.game):
        ap.error("no game at %s: build it (./scripts/play.sh --help builds it) or pass --game"
                 % args.game)
    seeds = [args.seed] if args.seed is not None else range(1, TRIES + 1)
    for seed in seeds:
        args.seed = seed
        args.work = tempfile.mkdtemp(prefix="orv-bot-")
        try:
            warps = play(args)
        finally:
            shutil.rmtree(args.work, ignore_errors=True)
        if warps:
            break
        if len(seeds) > 1:
            print("seed %d: no warp; next seed" % seed, flush=True)
    return 0


def play(args):
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    game = Game(args)
    game("frames 5")
    game("click " + PLAY_BUTTON)
    game("frames 30")
    board = Board(game)
    warps = 0
    for move in range(args.moves):
        piece, preview, sizes, turns = draw(game)
        if piece is None:
            if game("get /Canvas/EndPanel")["object"]["active"]:
                break
            game("frames 10")
            continue
        target = choose(game, board, piece, preview, sizes, turns)
        if target is None:
            break
        game("tap " + target)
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
            print("warp %d at move %d, score %d: now in %s" % (warps, move, score, area),
                  flush=True)
        while game("get /Canvas/Flash")["ok"]:
            game("frames 20")
    score = game("get /Managers/ScoreManager ScoreManager.score")["value"]
    if args.shots:
        game("screenshot %s/final.png" % args.shots)
    print("seed %d: final score %d after %d warps; %s"
          % (args.seed, score, warps, json.dumps(game("prefs")["prefs"])), flush=True)
    game.close()
    return warps


if __name__ == "__main__":
    sys.exit(main())
