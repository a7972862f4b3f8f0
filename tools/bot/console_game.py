"""One running game driven through its console: a command per line, one JSON answer per line."""

import json
import subprocess


class ConsoleGame:
    def __init__(self, cmd, env=None, stderr=subprocess.DEVNULL):
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr,
                                     text=True, bufsize=1, env=env)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    __call__ = send

    def value(self, path, field):
        a = self.send("get %s %s" % (path, field))
        return a.get("value") if a.get("ok") else None

    def close(self):
        try:
            self.send("quit")
        except (BrokenPipeError, ValueError):
            pass
        self.proc.wait(timeout=30)
