#!/usr/bin/env python3
"""The content check fails on a content folder edited by hand: a changed record, a removed
prefab and a stale record are each named; the untouched copy passes."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "tools", "check_content.py")


def run(content):
    r = subprocess.run([sys.executable, CHECK, "scene", "areas", "--content", content],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvanta-check-") as tmp:
        content = os.path.join(tmp, "content")
        for folder in ("Areas", "Scenes", "Prefabs", "Anim"):
            shutil.copytree(os.path.join(ROOT, "content", folder), os.path.join(content, folder))
        code, out = run(content)
        if code != 0:
            failures.append("the unedited copy fails:\n" + out)

        record = os.path.join(content, "Areas", "classic.json")
        with open(record, encoding="utf-8") as f:
            text = f.read()
        with open(record, "w", encoding="utf-8") as f:
            f.write(text.replace('"requiredScore": 0', '"requiredScore": 5'))
        os.remove(os.path.join(content, "Prefabs", "Pieces", "Piece2.json"))
        shutil.copy(record, os.path.join(content, "Areas", "gone.json"))
        with open(os.path.join(content, "Anim", "Extra.json"), "w") as f:
            f.write("{}\n")  # made by hand: not a problem
        code, out = run(content)
        expected = ["areas: %s differs" % os.path.join("Areas", "classic.json"),
                    "scene: writes %s, which content/ lacks" % os.path.join("Prefabs", "Pieces",
                                                                             "Piece2.json"),
                    "areas: %s is in content/ but the generator does not write it"
                    % os.path.join("Areas", "gone.json")]
        if code != 1:
            failures.append("the edited copy gives exit %d, not 1:\n%s" % (code, out))
        failures += ["not reported: %r in\n%s" % (e, out) for e in expected if e not in out]
        if "Extra.json" in out:
            failures.append("a hand-made file is reported:\n" + out)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
