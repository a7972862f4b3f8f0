#!/usr/bin/env python3
"""The quality tools' oracles, each shown failing on a deliberately broken game, so that a check
that cannot fail is caught: a game that crashes after some answers, one that writes a sanitizer
report, one that refuses good content and one that loses its saves (it plays on a store other
than the one it was given). Each broken game is the real one behind a small wrapper.

  tests/tools/quality/oracles_test.py --binary build/test/app/orvanta
"""
import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.abspath(__file__)
TOOLS = os.path.join(os.path.dirname(HERE), "..", "..", "..", "tools", "quality")
BINARY = None


def broken(mode, real, args):
    """Runs the real game as the broken game `mode` (called through the wrappers below)."""
    if mode == "sanitizer":
        sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"
                         " (a deliberately broken game)\n")
        sys.stderr.flush()
        os.execv(real, [real] + args)
    if mode == "refuse-content":
        sys.stderr.write("error: content: Scenes/Game.json: refused (a deliberately broken game)\n")
        sys.exit(2)
    if mode == "lose-saves":
        args = [a + ".elsewhere" if i > 0 and args[i - 1] == "--prefs" else a for i, a in enumerate(args)]
        os.execv(real, [real] + args)
    if mode.startswith("crash-after-"):
        # A SIGSEGV once this many answers are out: the game and then the wrapper itself.
        after = int(mode.split("-")[-1])
        game = subprocess.Popen([real] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

        def feed():
            try:
                for line in sys.stdin:
                    game.stdin.write(line)
                    game.stdin.flush()
                game.stdin.close()
            except (BrokenPipeError, OSError, ValueError):
                pass

        threading.Thread(target=feed, daemon=True).start()
        answers = 0
        for line in game.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            answers += 1
            if answers >= after:
                game.send_signal(signal.SIGSEGV)
                game.wait()
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                signal.signal(signal.SIGSEGV, signal.SIG_DFL)
                os.kill(os.getpid(), signal.SIGSEGV)
        sys.exit(game.wait())
    raise SystemExit("unknown mode " + mode)


class Oracles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="orv-oracles-")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def game(self, mode):
        path = os.path.join(self.dir.name, mode)
        with open(path, "w") as f:
            f.write('#!/bin/sh\nexec "%s" "%s" --broken %s "%s" -- "$@"\n' % (sys.executable, HERE, mode, BINARY))
        os.chmod(path, 0o755)
        return path

    def tool(self, name, binary, *args):
        """Runs a quality tool on `binary`; returns (exit code, output)."""
        r = subprocess.run([sys.executable, os.path.join(TOOLS, name), "--binary", binary, "--seed", "3"] + list(args),
                           capture_output=True, text=True, timeout=900)
        return r.returncode, r.stdout + r.stderr

    def assertFails(self, result, *marks):
        code, out = result
        self.assertNotEqual(code, 0, out)
        self.assertRegex(out, r"\n0 passed, [1-9]|\b[0-9]+ passed, [1-9][0-9]* failed", out)
        for mark in marks:
            self.assertIn(mark, out)

    def test_sudden_death(self):
        self.assertFails(self.tool("sudden_death.py", self.game("crash-after-5"), "--budget", "2"),
                         "ended by itself before the kill (signal 11)")
        self.assertFails(self.tool("sudden_death.py", self.game("crash-after-2"), "--budget", "2"),
                         "price probe: FAILED: ")  # "exit -11", or ASan's report of the signal
        self.assertFails(self.tool("sudden_death.py", self.game("sanitizer"), "--budget", "2"),
                         "sanitizer: ==1==ERROR: AddressSanitizer")
        self.assertFails(self.tool("sudden_death.py", self.game("lose-saves"), "--budget", "2"), "FAILED")

    def test_content_mutator(self):
        self.assertFails(self.tool("content_mutator.py", self.game("refuse-content"), "--budget", "1"),
                         "control (unmutated content, 540x960): FAILED")
        self.assertFails(self.tool("content_mutator.py", self.game("sanitizer"), "--budget", "1"),
                         "control (unmutated content, 540x960): FAILED: sanitizer")
        self.assertFails(self.tool("content_mutator.py", self.game("crash-after-5"), "--budget", "1"),
                         "control (unmutated content, 540x960): FAILED", "signal 11")

    def test_monkey(self):
        self.assertFails(self.tool("monkey.py", self.game("crash-after-5"), "--budget", "40"), "FAILED")
        self.assertFails(self.tool("monkey.py", self.game("sanitizer"), "--budget", "40"),
                         "FAILED after 40 inputs: sanitizer")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--broken":
        broken(sys.argv[2], sys.argv[3], sys.argv[5:])
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    known, rest = ap.parse_known_args()
    BINARY = os.path.abspath(known.binary)
    os.environ.setdefault("SDL_VIDEODRIVER", "offscreen")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
