#!/usr/bin/env python3
"""Checks that every relative link in the Markdown files resolves.

Usage: check_doc_links.py [ROOT]

Reads README.md, docs/*.md, bench/README.md and tools/assets/README.md under ROOT
(default: the repository this script is in). A link or picture `[..](TARGET)` whose
TARGET is not a web address must name a file or folder that exists, relative to the
Markdown file; a `#fragment` must be one of that file's headings, spelled as GitHub
spells heading anchors. Prints one line per broken link and exits 1 if there is any.
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
CODE = re.compile(r"`[^`]*`")
FILES = ["README.md", "docs/*.md", "bench/README.md", "tools/assets/README.md"]


def anchors(path):
    """The heading anchors of a Markdown file, as GitHub makes them."""
    found = set()
    fenced = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        if fenced or not line.startswith("#"):
            continue
        title = line.lstrip("#").strip().lower()
        slug = re.sub(r"[^\w\- ]", "", title).replace(" ", "-")
        found.add(slug)
    return found


def links(path):
    """(line number, target) for each link outside code spans and fenced blocks."""
    fenced = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
        if fenced or line.startswith("    "):
            continue
        for match in LINK.finditer(CODE.sub("", line)):
            yield number, match.group(1)


def broken(root):
    problems = []
    for pattern in FILES:
        for md in sorted(root.glob(pattern)):
            for number, target in links(md):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # a web address or mailto:
                name, _, fragment = target.partition("#")
                dest = (md.parent / name).resolve() if name else md
                where = f"{md.relative_to(root)}:{number}: {target}"
                if not dest.exists():
                    problems.append(f"{where}: no such file")
                elif fragment and dest.suffix == ".md" and fragment not in anchors(dest):
                    problems.append(f"{where}: no such heading")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = broken(root.resolve())
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
