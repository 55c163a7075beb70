"""Gives a built site (tools/web.sh's build/web/) its build id and the offline file list:
the id is a hash of every file's name and bytes, written into the service worker (sw.js)
with the list of files it stores, and into the page (index.html's pebblepark-build meta),
so the running page can tell which build it is.

    stamp_site.py SITE_DIR

Running it again on a changed site gives a new id (the id fields themselves are left out
of the hash)."""

import hashlib
import json
import os
import re
import sys

WORKER = "sw.js"
PAGE = "index.html"
META = re.compile(r'(<meta name="pebblepark-build" content=")[^"]*(")')
WORKER_BUILD = re.compile(r'^(const BUILD = ")[^"]*(";)$', re.M)
WORKER_FILES = re.compile(r"^(const FILES = \[).*?(\];)$", re.M | re.S)


def site_files(site):
    out = []
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for name in sorted(names):
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER:
                out.append(path)
    return out


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: stamp_site.py SITE_DIR")
    site = argv[1]
    files = site_files(site)
    digest = hashlib.sha256()
    for path in files:
        with open(os.path.join(site, path), "rb") as f:
            data = f.read()
        if path == PAGE:
            data = META.sub(r"\1\2", data.decode()).encode()
        digest.update(path.encode() + b"\0" + hashlib.sha256(data).digest())
    worker_path = os.path.join(site, WORKER)
    with open(worker_path) as f:
        worker = f.read()
    worker = WORKER_BUILD.sub(lambda m: m.group(1) + "@BUILD@" + m.group(2), worker)
    worker = WORKER_FILES.sub(lambda m: m.group(1) + m.group(2), worker)
    digest.update(b"sw.js\0" + hashlib.sha256(worker.encode()).digest())
    build = digest.hexdigest()[:16]
    page_path = os.path.join(site, PAGE)
    with open(page_path) as f:
        page = f.read()
    if not META.search(page):
        sys.exit("stamp_site.py: %s has no pebblepark-build meta" % page_path)
    with open(page_path, "w") as f:
        f.write(META.sub(lambda m: m.group(1) + build + m.group(2), page))
    sizes = [[path, os.path.getsize(os.path.join(site, path))] for path in files]
    listing = "\n" + ",\n".join("  " + json.dumps(entry) for entry in sizes) + ",\n"
    worker = WORKER_BUILD.sub(lambda m: m.group(1) + build + m.group(2), worker)
    worker = WORKER_FILES.sub(lambda m: m.group(1) + listing + m.group(2), worker)
    with open(worker_path, "w") as f:
        f.write(worker)
    total = sum(size for _, size in sizes)
    print("build %s: %d files, %d bytes stored offline (at most)" % (build, len(sizes), total))


if __name__ == "__main__":
    main(sys.argv)
