#!/usr/bin/env python3
"""A content mutator: breaks the game's real content in the ways content breaks (values out of
range or of the wrong kind, missing keys and files, truncated or garbage files, oversized or lying
pictures, deep nesting, empty scenes, pieces of too many or no slices) and runs the game on each
mutant. A mutant passes when the game either plays and exits 0 answering every command, or stops
with exit 2 and a named "content: " error; a crash, a hang, any other exit or a sanitizer report
fails it.

  tools/quality/content_mutator.py --binary build/asan/app/orvanta --seed 5 --budget 40

Prints each mutation and its outcome and "N passed, N failed".
"""
import argparse
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game import sanitizer_env, sanitizer_report, summary  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOSTILE = [2147483648, -2147483649, 2147483647, -2147483648, 1e39, -1e39, 0, -5, -1, 0.0, 1e-45,
           "", None, [], {}, True, "x" * 5000, [[[[[]]]]], "sprite:../../etc/passwd", "#/Nowhere",
           "prefab:Nope", [2147483647] * 3, [-1, -1, -1], list(range(50))]
SCRIPT = "frames 2\ntap-at 270 454\n" + "".join(
    "tap /Board/Circle%d\nframes 20 %s\n" % (i % 6 + 1, ["0.0166", "0", "0.1"][i % 3]) for i in range(12)) + "quit\n"


def files(content, ext):
    out = []
    for d, _, names in os.walk(content):
        out += [os.path.join(d, n) for n in names if n.endswith(ext)]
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


def judge(result, errors, timed_out):
    if timed_out:
        return "hung (no exit within the time limit)"
    report = sanitizer_report(errors)
    if report:
        return "sanitizer: " + report
    code = result.returncode
    if code == 2:
        return None if "content: " in errors else "exit 2 without a named content error"
    if code != 0:
        return "exit %d%s" % (code, " (signal %d)" % -code if code < 0 else "")
    lines = result.stdout.splitlines()
    for line in lines:
        try:
            if "ok" not in json.loads(line):
                return "an answer without \"ok\": " + line[:120]
        except ValueError:
            return "a malformed answer: " + line[:120]
    if len(lines) != SCRIPT.count("\n"):
        return "%d answers to %d commands" % (len(lines), SCRIPT.count("\n"))
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--budget", type=int, default=20, help="mutants")
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--seconds", type=float, default=0, help="stop starting mutants after this long")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    env = sanitizer_env()
    passed = failed = refused = 0
    start = time.time()
    with tempfile.TemporaryDirectory(prefix="orv-mutants-") as workdir:
        n = 0
        while n < args.budget and (not args.seconds or time.time() - start < args.seconds):
            content = os.path.join(workdir, "content")
            shutil.rmtree(content, ignore_errors=True)
            shutil.copytree(args.content, content)
            mutation = rng.choices([m for m, _ in MUTATIONS], [w for _, w in MUTATIONS])[0]
            what = mutation(rng, content)
            timed_out = False
            try:
                result = subprocess.run([args.binary, "--headless", "--console", "--content", content,
                                         "--prefs", os.path.join(workdir, "prefs.db"),
                                         "--seed", str(n)], input=SCRIPT, capture_output=True,
                                        text=True, errors="replace", env=env, timeout=args.timeout)
                errors = result.stderr
            except subprocess.TimeoutExpired as e:
                timed_out, result, errors = True, None, str(e.stderr or "")
            problem = judge(result, errors, timed_out)
            verdict = "named error" if result is not None and result.returncode == 2 else "played"
            if problem:
                failed += 1
                print("mutant %d: %s: FAILED: %s" % (n, what, problem), flush=True)
                sys.stdout.write("".join(errors.splitlines(True)[-15:]))
            else:
                passed += 1
                refused += verdict == "named error"
                line = [l for l in errors.splitlines() if "content: " in l]
                print("mutant %d: %s: %s%s" % (n, what, verdict, (" (" + line[0][:110] + ")") if line else ""), flush=True)
            n += 1
    print("content mutator: %d mutants, %d refused with a named error, %d played on, %.0f s" % (
        n, refused, passed - refused, time.time() - start))
    return summary(passed, failed)


if __name__ == "__main__":
    sys.exit(main())
