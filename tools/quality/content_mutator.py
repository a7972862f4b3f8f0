#!/usr/bin/env python3
"""A content mutator: breaks the game's real content in the ways content breaks (values out of
range or of the wrong kind, missing keys and files, truncated or garbage files, oversized or lying
pictures, deep nesting, empty scenes, pieces of too many or no slices) and runs the game on each
mutant. A mutant passes when the game either plays and exits 0 answering every command, or stops
with exit 2 and a named "content: " error; a crash, a hang, any other exit or a sanitizer report
fails it.

Each mutant is driven until the game has read the file that was mutated: it plays, opens the
shop and the star map, pauses, visits every planet (at two screen sizes) and plays a run to its
end, stopping at the first of these steps that reads the file (watched with inotify; a deleted
file counts as read once a warning names it). First an unmutated control run goes through every
step: it must play to the end without one content warning, and only the files it reads are
mutated. A mutant whose file was still not read is counted apart ("not read"), not as passed.

  tools/quality/content_mutator.py --binary build/asan/app/orvanta --seed 5 --budget 40

Prints each mutation and its outcome and "N passed, N failed".
"""
import argparse
import ctypes
import ctypes.util
import errno
import json
import os
import random
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import Game, GameError, sanitizer_env, sanitizer_report, summary  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOSTILE = [2147483648, -2147483649, 2147483647, -2147483648, 1e39, -1e39, 0, -5, -1, 0.0, 1e-45,
           "", None, [], {}, True, "x" * 5000, [[[[[]]]]], "sprite:../../etc/passwd", "#/Nowhere",
           "prefab:Nope", [2147483647] * 3, [-1, -1, -1], list(range(50))]
START = "/Canvas/StartPanel/SafeArea/"
PLAY = "click " + START + "PlayButton"
SCREENS = ["540x960", "1080x1920"]  # the larger one reads the larger drawings (@2x)
# Only these files are mutated (those the control runs read), each at the first screen size that
# read it; empty: any.
READABLE = {}


def taps(n, rng_seed):
    r = random.Random(rng_seed)
    out = []
    for i in range(n):
        out += ["tap /Board/Circle%d" % r.randrange(1, 7), "frames %d %s" % (r.randrange(5, 25), ["0.0166", "0", "0.1"][i % 3])]
    return out


def steps(content):
    """The moves that make the game read its content, as (name, commands), in order."""
    areas = sorted(os.path.splitext(n)[0] for n in os.listdir(os.path.join(content, "Areas")) if n.endswith(".json"))
    # No interstitial after a restart: its card would cover the buttons the steps press.
    yield "play", ["ads interstitialLoad nofill", "frames 2", PLAY] + taps(12, 1)
    yield "shop", ["reload", "frames 2", "set-pref Token int 0", "click " + START + "SkinsButton", "frames 10",
                   "click /Canvas/SkinsPanel/SafeArea/Skin2", "frames 5", "set-pref Token int 100000"] + [
        "click /Canvas/SkinsPanel/SafeArea/Skin%d\nframes 5" % k for k in range(1, 6)] + [
        "click /Canvas/SkinsPanel/SafeArea/BackButton", "frames 5"]
    yield "pause", ["reload", "frames 2", PLAY, "frames 5", "click /Canvas/PlayDisplay/SafeArea/PauseButton",
                    "frames 20", "back", "frames 10"]
    for area in areas:
        yield "planet " + area, ["set-pref AreaUnlocked_%s int 1" % area, "set-pref Area string %s" % area,
                                 "reload", "frames 5", PLAY, "frames 10"] + taps(4, len(area))
    # Every planet is open now: the star map shows them all.
    yield "map", ["reload", "frames 5", "click /Canvas/StartPanel/AreaButton", "frames 40",
                  "click /Canvas/AreaPanel/SafeArea/Scroll/Viewport/Content/Card_classic", "frames 20",
                  "back", "frames 10"]
    yield "run to its end", ["set-pref Area string classic", "reload", "frames 5", PLAY] + taps(150, 7)


class Reads:
    """The files of a folder tree opened since the last look, by inotify (IN_OPEN)."""
    IN_OPEN = 0x20

    def __init__(self, root):
        self.root = root
        self.libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.dirs = {}
        for d, _, _ in os.walk(root):
            wd = self.libc.inotify_add_watch(self.fd, d.encode(), self.IN_OPEN)
            if wd >= 0:
                self.dirs[wd] = os.path.relpath(d, root)
        self.seen = set()

    def poll(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            at = 0
            while at + 16 <= len(data):
                wd, _, _, length = struct.unpack_from("iIII", data, at)
                name = data[at + 16:at + 16 + length].split(b"\0")[0].decode(errors="replace")
                at += 16 + length
                if name and wd in self.dirs:
                    self.seen.add(os.path.normpath(os.path.join(self.dirs[wd], name)))
        return self.seen

    def close(self):
        os.close(self.fd)


def files(content, ext):
    out = []
    for d, _, names in os.walk(content):
        out += [os.path.join(d, n) for n in names if ext == "*" or n.endswith(ext)]
    if READABLE and ext != "*":
        out = [f for f in out if os.path.relpath(f, content) in READABLE] or out
    return sorted(out)


def load(path):
    with open(path) as f:
        return json.load(f)


def json_files(content):
    """The JSON files plain enough to edit as data (files with comments are left to the others)."""
    out = []
    for path in files(content, ".json"):
        try:
            load(path)
            out.append(path)
        except ValueError:
            pass
    return out


def save(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f)


def nodes(doc):
    """Every dict inside a JSON document, with an explicit stack."""
    out, stack = [], [doc]
    while stack:
        v = stack.pop()
        if isinstance(v, dict):
            out.append(v)
            stack += list(v.values())
        elif isinstance(v, list):
            stack += v
    return out


def png_header(w, h):
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", w, h) + b"\x08\x06\0\0\0" + b"\0" * 4


# ---- mutations: each takes (rng, content folder) and returns a description


def set_field(rng, c):
    path = rng.choice(json_files(c))
    doc = load(path)
    candidates = [n for n in nodes(doc) if [k for k in n if k not in ("type", "name")]]
    if not candidates:
        return "nothing to change in " + os.path.relpath(path, c)
    node = rng.choice(candidates)
    key = rng.choice([k for k in node if k not in ("type", "name")])
    value = rng.choice(HOSTILE)
    node[key] = value
    save(path, doc)
    return "%s: %s = %s" % (os.path.relpath(path, c), key, json.dumps(value)[:40])


def drop_key(rng, c):
    path = rng.choice(json_files(c))
    doc = load(path)
    candidates = [n for n in nodes(doc) if n]
    node = rng.choice(candidates)
    key = rng.choice(list(node))
    del node[key]
    save(path, doc)
    return "%s: removed %s" % (os.path.relpath(path, c), key)


def truncate(rng, c):
    path = rng.choice(files(c, rng.choice([".json", ".png", ".wav", ".ogg"])))
    size = os.path.getsize(path)
    cut = rng.randrange(0, max(1, size))
    with open(path, "r+b") as f:
        f.truncate(cut)
    return "%s: cut to %d of %d bytes" % (os.path.relpath(path, c), cut, size)


def garbage(rng, c):
    path = rng.choice(files(c, rng.choice([".json", ".png", ".wav", ".ogg"])))
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        for _ in range(rng.randrange(1, 64)):
            if data:
                data[rng.randrange(len(data))] = rng.randrange(256)
        f.seek(0)
        f.write(data)
    return "%s: bytes flipped" % os.path.relpath(path, c)


def lying_picture(rng, c):
    path = rng.choice(files(c, ".png"))
    kind = rng.choice(["png", "bmp", "zero"])
    with open(path, "wb") as f:
        if kind == "png":
            f.write(png_header(23200, 23200))
        elif kind == "bmp":
            f.write(b"BM" + struct.pack("<IIII", 0, 0, 54, 40) + struct.pack("<ii", 30000, 30000) + b"\0" * 28)
        else:
            f.write(png_header(0, 0))
    return "%s: a %s header claiming a huge or empty picture" % (os.path.relpath(path, c), kind)


def delete_file(rng, c):
    path = rng.choice(files(c, ""))
    os.remove(path)
    return "%s: deleted" % os.path.relpath(path, c)


def deep(rng, c):
    path = rng.choice(files(c, ".json"))
    depth = rng.choice([200, 5000, 100000])
    with open(path, "w") as f:
        f.write('{"objects": [' + "[" * depth + "]" * depth + "]}")
    return "%s: nested %d deep" % (os.path.relpath(path, c), depth)


def deep_tree(rng, c):
    path = os.path.join(c, "Scenes/Game.json")
    depth = rng.choice([49, 60, 50000])
    text = '{"name": "D"}'
    head = '{"name": "D", "children": [' * depth
    doc = load(path)
    save(path, doc)
    with open(path) as f:
        body = f.read()
    with open(path, "w") as f:
        f.write(body[:-2] + ", " + head + text + "]}" * depth + "]}")
    return "Scenes/Game.json: an object tree %d deep" % depth


def empty_scene(rng, c):
    save(os.path.join(c, "Scenes/Game.json"), {"objects": []})
    return "Scenes/Game.json: no objects"


def piece_slices(rng, c):
    path = rng.choice(files(os.path.join(c, "Prefabs/Pieces"), ".json"))
    doc = load(path)
    root = doc["objects"][0]
    n = rng.choice([0, 4, 8])
    children = root.get("children", [])
    root["children"] = (children * 8)[:n] if children else []
    save(path, doc)
    return "%s: %d slices" % (os.path.relpath(path, c), n)


def many_objects(rng, c):
    path = os.path.join(c, "Scenes/Game.json")
    doc = load(path)
    n = rng.choice([2000, 20000])
    doc["objects"].append({"name": "Filler", "children": [{"name": "F%d" % i} for i in range(n)]})
    save(path, doc)
    return "Scenes/Game.json: %d more objects" % n


MUTATIONS = [(set_field, 8), (drop_key, 4), (truncate, 3), (garbage, 3), (lying_picture, 2),
             (delete_file, 2), (deep, 1), (deep_tree, 1), (empty_scene, 1), (piece_slices, 2),
             (many_objects, 1)]


def drive(binary, content, workdir, seed, env, target, deleted, screen):
    """Runs the steps until the game has read `target` (all of them when None). Returns
    (problem or None, verdict, steps taken, whether the target was read, files read, stderr)."""
    err = os.path.join(workdir, "stderr.txt")
    store = os.path.join(workdir, "prefs-%d.db" % seed)
    if os.path.exists(store):
        os.remove(store)
    reads = Reads(content)
    # One seed for all: a mutant plays the moves of the control, which read its file.
    game = Game(binary, ["--content", content, "--prefs", store, "--seed", "3", "--screen", screen], err, env)
    taken, read, problem, code = 0, False, None, None

    def target_read():
        if target is None:
            return False
        if deleted:  # nothing to open: a warning must name it
            stem = os.path.splitext(target)[0]
            return stem in game.stderr() or target in game.stderr()
        return target in reads.poll()

    try:
        for name, commands in steps(content):
            taken += 1
            for command in commands:
                for line in command.split("\n"):
                    game.send(line, timeout=120)
            if target_read():
                read = True
                break
        code = game.quit(timeout=120)
    except GameError as e:
        code = game.wait(timeout=60)
        if code is None:
            problem = "hung: %s" % e
        elif code != 2:
            problem = "%s (exit %s)" % (e, "signal %d" % -code if code < 0 else code)
    read = read or target_read()
    files_read = reads.poll().copy()
    reads.close()
    errors = game.stderr()
    report = sanitizer_report(errors)
    if report and not problem:
        problem = "sanitizer: " + report
    if not problem and code == 2 and "content: " not in errors:
        problem = "exit 2 without a named content error"
    if not problem and code not in (0, 2):
        problem = "exit %s" % code
    verdict = "named error" if code == 2 else "played"
    return problem, verdict, taken, read, files_read, errors


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--budget", type=int, default=20, help="mutants")
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--seconds", type=float, default=0, help="stop starting mutants after this long")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    env = sanitizer_env()
    passed = failed = refused = unread = 0
    start = time.time()
    with tempfile.TemporaryDirectory(prefix="orv-mutants-") as workdir:
        content = os.path.join(workdir, "content")
        shutil.copytree(args.content, content)
        every = [os.path.relpath(f, content) for f in files(content, "*")]
        # The controls: the real content, every step at each screen size, not one content warning.
        for screen in SCREENS:
            problem, verdict, taken, _, files_read, errors = drive(
                args.binary, content, workdir, 999999, env, None, False, screen)
            warned = [l for l in errors.splitlines() if "content: " in l]
            if problem or verdict != "played" or warned:
                print("control (unmutated content, %s): FAILED: %s" % (
                    screen, problem or (warned[0] if warned else "exit 2, the content refused")), flush=True)
                sys.stdout.write("".join(errors.splitlines(True)[-15:]))
                return summary(0, 1)
            for f in files_read:
                READABLE.setdefault(f, screen)
        never = sorted(f for f in every if f not in READABLE)
        print("control: played every step (%d) at %s, read %d files; never read: %s" % (
            taken, " and ".join(SCREENS), len(READABLE), ", ".join(never) or "none"), flush=True)
        n = 0
        while n < args.budget and (not args.seconds or time.time() - start < args.seconds):
            shutil.rmtree(content, ignore_errors=True)
            shutil.copytree(args.content, content)
            mutation = rng.choices([m for m, _ in MUTATIONS], [w for _, w in MUTATIONS])[0]
            what = mutation(rng, content)
            target = what.split(":")[0]
            if what.startswith("nothing to change"):
                continue
            problem, verdict, taken, read, _, errors = drive(
                args.binary, content, workdir, n, env, target, mutation is delete_file,
                READABLE.get(target, SCREENS[0]))
            if problem:
                failed += 1
                print("mutant %d: %s: FAILED: %s" % (n, what, problem), flush=True)
                sys.stdout.write("".join(errors.splitlines(True)[-15:]))
            elif not read:
                unread += 1
                print("mutant %d: %s: %s, but the file was not read in %d steps" % (n, what, verdict, taken), flush=True)
            else:
                passed += 1
                refused += verdict == "named error"
                line = [l for l in errors.splitlines() if "content: " in l]
                print("mutant %d: %s: %s after %d step%s%s" % (n, what, verdict, taken, "s" if taken > 1 else "",
                                                         (" (" + line[0][:110] + ")") if line else ""), flush=True)
            n += 1
    print("content mutator: %d mutants, %d read their file (%d refused with a named error, %d played on), "
          "%d not read, %.0f s" % (n, passed + failed, refused, passed - refused, unread, time.time() - start))
    return summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main())
