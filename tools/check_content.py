#!/usr/bin/env python3
"""Runs content generators into a temporary folder and compares what they write with content/.

Each generator owns some folders of content/: every file it writes must be there byte for byte,
and every file in its folders must be one it writes (a file left over from a removed entry is
stale). Files nobody generates are listed in HAND_MADE. The test suite runs this once per
generator; an edit by hand to a generated file fails it, naming the file and the generator to
rerun.
"""
import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "content"))

# Folders and files of content/ that no generator writes: authored by hand (a generated file an
# artist replaced goes here too, and its generator then leaves it alone only if told to).
HAND_MADE = ["Anim"]

# generator: (the command that writes it, given the output folder; the folders it owns, or None
# for every folder no other generator owns and that is not hand-made).
GENERATORS = {
    "scene": (lambda out, a: [sys.executable, os.path.join(HERE, "scenes", "make_scene.py"),
                              "--out", out], ["Scenes", "Prefabs"]),
    "areas": (lambda out, a: [sys.executable, os.path.join(HERE, "areas", "make_areas.py"),
                              "--out", out], ["Areas"]),
    "audio": (lambda out, a: [os.path.join(HERE, "make_audio.sh"), "--out", out]
              + (["--tool", a.audio] if a.audio else []), ["Audio"]),
    "art": (lambda out, a: [os.path.join(HERE, "make_art.sh"), "--out", out]
            + (["--tool", a.sprites] if a.sprites else []), None),
}


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def top(path):
    return path.split(os.sep, 1)[0]


def hand_made(path):
    return any(path == h or path.startswith(h + os.sep) for h in HAND_MADE)


def owned_by(name):
    owned = GENERATORS[name][1]
    if owned is not None:
        return lambda path: top(path) in owned and not hand_made(path)
    others = {f for g, (_, o) in GENERATORS.items() if o for f in o}
    return lambda path: top(path) not in others and not hand_made(path)


def check(name, args):
    """Returns the list of problems of one generator's output against args.content."""
    command, _ = GENERATORS[name]
    with tempfile.TemporaryDirectory(prefix="orvanta-gen-") as out:
        run = subprocess.run(command(out, args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
        if run.returncode != 0:
            return ["%s: the generator failed (exit %d):\n%s" % (name, run.returncode, run.stdout)]
        written = files_under(out)
        mine = owned_by(name)
        problems = []
        for path in sorted(p for p in written if not mine(p)):
            problems.append("%s: writes %s, outside its folders" % (name, path))
        for path in sorted(p for p in written if mine(p)):
            target = os.path.join(args.content, path)
            if not os.path.exists(target):
                problems.append("%s: writes %s, which content/ lacks" % (name, path))
            elif not filecmp.cmp(os.path.join(out, path), target, shallow=False):
                problems.append("%s: %s differs from what the generator writes" % (name, path))
        for path in sorted(p for p in files_under(args.content) if mine(p) and p not in written):
            problems.append("%s: %s is in content/ but the generator does not write it (stale)"
                            % (name, path))
        return problems


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Runs content generators into a temporary folder and compares their output "
                    "with the content folder; exit 1 naming each file that differs, is missing "
                    "or is stale. Changes nothing.")
    parser.add_argument("generators", nargs="*", metavar="GENERATOR",
                        help="which to check: %s (default: all)" % ", ".join(GENERATORS))
    parser.add_argument("--content", default=CONTENT, metavar="DIR",
                        help="content folder to compare with (default: the repository's)")
    parser.add_argument("--sprites", metavar="BIN", help="a built gen_sprites (else make_art.sh "
                        "builds one)")
    parser.add_argument("--audio", metavar="BIN", help="a built gen_audio (else make_audio.sh "
                        "builds one)")
    args = parser.parse_args(argv)
    names = args.generators or list(GENERATORS)
    unknown = [n for n in names if n not in GENERATORS]
    if unknown:
        parser.error("unknown generator %s (known: %s)" % (", ".join(unknown), ", ".join(GENERATORS)))
    problems = []
    for name in names:
        problems += check(name, args)
    for p in problems:
        print(p)
    if problems:
        print("check_content: %d problem(s); rerun the generator named, or put a file made by hand "
              "under a folder of HAND_MADE in tools/check_content.py" % len(problems))
        return 1
    print("check_content: %s reproduce %s" % (", ".join(names), args.content))
    return 0


if __name__ == "__main__":
    sys.exit(main())
