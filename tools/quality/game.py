"""Shared by the quality tools: the game as a console process, and the verdicts on its exit.

A Game runs `orvanta --headless --console` and speaks its line protocol: one command in, exactly
one JSON line out. Every answer is checked to be a JSON object carrying "ok"; a missing or
malformed answer is a failure of the tool's run, as is a crash or a sanitizer report in stderr.
"""
import json
import os
import queue
import subprocess
import threading

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "ThreadSanitizer", "AddressSanitizer:DEADLYSIGNAL")


class GameError(Exception):
    """The game broke a promise of its protocol (no answer, a bad answer, an early exit)."""


class Game:
    def __init__(self, binary, args, stderr_path, env=None):
        self.stderr_path = stderr_path
        self.answers = 0
        self._err = open(stderr_path, "w")
        self.proc = subprocess.Popen([binary, "--headless", "--console"] + list(args),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._err,
                                     text=True, bufsize=1, env=env)
        self._lines = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line)
        self._lines.put(None)

    def send(self, command, timeout=60):
        """Sends one command and returns its parsed answer."""
        try:
            self.proc.stdin.write(command + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise GameError("the game closed its input before %r" % command)
        try:
            line = self._lines.get(timeout=timeout)
        except queue.Empty:
            raise GameError("no answer to %r within %d s" % (command, timeout))
        if line is None:
            raise GameError("the game exited before answering %r" % command)
        try:
            answer = json.loads(line)
        except ValueError:
            raise GameError("answer to %r is not JSON: %r" % (command, line[:200]))
        if not isinstance(answer, dict) or "ok" not in answer:
            raise GameError("answer to %r has no \"ok\": %r" % (command, line[:200]))
        self.answers += 1
        return answer

    def value(self, path, field):
        a = self.send("get %s %s" % (path, field))
        return a.get("value") if a.get("ok") else None

    def quit(self, timeout=60):
        """Ends the game normally; returns its exit code."""
        try:
            self.send("quit")
        except GameError:
            pass
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise GameError("the game did not exit within %d s of quit" % timeout)
        finally:
            self._err.close()

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        self._err.close()

    def wait(self, timeout=60):
        """The exit code of a game that is ending by itself; None (killed) if it does not."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            return None
        finally:
            self._err.close()

    def stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()


def sanitizer_report(text):
    """The first line of a sanitizer report in `text`, or None."""
    for line in text.splitlines():
        if any(mark in line for mark in SANITIZER_MARKS):
            return line.strip()
    return None


def summary(passed, failed):
    # The closing line the CI reads.
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 0 if failed == 0 else 1


def sanitizer_env():
    """The environment for runs of a sanitizer build: leaks reported, the drivers' suppressed."""
    env = dict(os.environ)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    env.setdefault("LSAN_OPTIONS", "suppressions=%s/scripts/lsan.supp:print_suppressions=0" % root)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env
