#!/usr/bin/env python3
"""Writes the README's list of console commands from the game's own table (its `help` answer).

The list sits in README.md between the lines <!-- console-commands --> and
<!-- /console-commands -->. Without --write the README is only compared with the table (exit 1
and the expected list when they differ); the test suite runs it so. It also checks that the
README's "Options:" line names every option of `orvanta --help`.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
README = os.path.join(ROOT, "README.md")
BEGIN, END = "<!-- console-commands -->", "<!-- /console-commands -->"


def commands(binary):
    with tempfile.TemporaryDirectory(prefix="orvanta-help-") as tmp:
        run = subprocess.run([binary, "--headless", "--console", "--prefs",
                              os.path.join(tmp, "prefs.db")], input="help\nquit\n",
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             timeout=60)
    answer = json.loads(run.stdout.splitlines()[0])
    if not answer.get("ok"):
        raise SystemExit("console_reference: help failed: %s" % answer)
    return answer["commands"]


def table(binary):
    rows = ["| command | what it does, what it answers |", "|---|---|"]
    for c in commands(binary):
        rows.append("| `%s` | %s |" % (c["usage"].replace("|", "\\|"),
                                         c["answers"].replace("|", "\\|")))
    return "\n".join(rows)


def missing_options(binary, text):
    """The options `--help` lists that the README's "Options:" paragraph leaves out."""
    usage = subprocess.run([binary, "--help"], stdout=subprocess.PIPE, text=True).stdout
    listed = set(re.findall(r"^\s+(--[a-z-]+)", usage, re.M))
    at = text.find("\nOptions: ")
    paragraph = text[at:text.find("\n\n", at + 1)] if at >= 0 else ""
    return sorted(o for o in listed if "`%s" % o not in paragraph)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Checks (or with --write, rewrites) README.md's list of console commands "
                    "against the game's own table.")
    parser.add_argument("--binary", required=True, help="the game binary (build/.../app/orvanta)")
    parser.add_argument("--readme", default=README, help="the README to check (default: the "
                        "repository's)")
    parser.add_argument("--write", action="store_true", help="rewrite the list in the README")
    args = parser.parse_args(argv)
    with open(args.readme, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        print("console_reference: %s lacks the lines %s and %s" % (args.readme, BEGIN, END))
        return 1
    missing = missing_options(args.binary, text)
    if missing:
        print("console_reference: the README's Options line lacks %s" % ", ".join(missing))
        return 1
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    wanted = head + BEGIN + "\n" + table(args.binary) + "\n" + END + tail
    if wanted == text:
        print("console_reference: the README lists the console's commands as the game does")
        return 0
    if args.write:
        with open(args.readme, "w", encoding="utf-8") as f:
            f.write(wanted)
        print("console_reference: rewrote the list in %s" % args.readme)
        return 0
    print("console_reference: the README's list differs from the game's; the list should read:")
    print(table(args.binary))
    print("(tools/console_reference.py --binary B --write rewrites it)")
    return 1


if __name__ == "__main__":
    sys.exit(main())
