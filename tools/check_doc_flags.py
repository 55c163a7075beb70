#!/usr/bin/env python3
"""Checks that the README's flags table and the flags page name every flag --help lists.

Usage: check_doc_flags.py ROOT PROGRAM

Runs `PROGRAM --help` and takes each flag it lists (a line starting with two spaces and
`--name` or `-h`). README.md must name each in a row of its flags table (a line starting
with `|`, the flag in backquotes) and docs/flags-and-scripts.md must name each too, so a
new flag cannot stay undocumented. Prints one line per flag missing and exits 1 if there
is any.
"""
import pathlib
import re
import subprocess
import sys

FLAG = re.compile(r"^  (--[a-z][a-z-]*|-h)\b")
PAGES = ["README.md", "docs/flags-and-scripts.md"]


def flags(program):
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    return [m.group(1) for line in out.splitlines() if (m := FLAG.match(line))]


def named_in_table(text, flag):
    """Whether a table row names the flag in backquotes (`--seed N`, `--autoplay`)."""
    quoted = re.compile(r"`" + re.escape(flag) + r"(?=[ `])")
    return any(line.startswith("|") and quoted.search(line) for line in text.splitlines())


def main():
    root, program = pathlib.Path(sys.argv[1]), sys.argv[2]
    listed = flags(program)
    if len(listed) < 10:
        print(f"{program} --help lists only {listed}: not the flags list expected")
        return 1
    problems = [f"{page}: no table row names {flag}"
                for page in PAGES
                for text in [(root / page).read_text(encoding="utf-8")]
                for flag in listed if not named_in_table(text, flag)]
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
