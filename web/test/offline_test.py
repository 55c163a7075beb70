"""The installed, offline app in the browser test: a server of its own (in this process) that
can stop, change the build it serves and break off part-way, on a fresh origin (port).

- installable: Chromium lists no installability error for the page;
- offline: after one visit, with the server stopped, the title comes at 3.000 s and
  ?autoplay completes views of two games with no failed request;
- update: a second build is fetched whole while the first runs on; the next start runs
  the second and the first's cache is gone;
- interrupted update: the server stops part-way through a third build; the second still
  starts, and no half cache is left."""

import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = os.path.join(HERE, "..", "stamp_site.py")
BUILD_OF_PAGE = "document.querySelector('meta[name=\"pebblepark-build\"]').content"
CACHES = "caches.keys().then((k) => k.sort())"
STATUS_LINE = ("(document.getElementById('offline-status').hidden ? '' : "
               "document.getElementById('offline-status').textContent)")
WAITING = ("navigator.serviceWorker.getRegistration()"
           ".then((r) => !!(r && r.waiting))")


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page that goes (a new page opened, the server stopped) hangs up mid-answer.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


class Site:
    """A static server for one folder at a time; `cut_after` requests and it goes down."""

    def __init__(self, folder):
        self.folder = folder
        self.cut_after = None
        self.served = 0
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.httpd = None

    def start(self, folder=None):
        self.stop()
        self.folder = folder or self.folder
        self.served = 0
        self.paths = []
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=site.folder, **kwargs)

            def do_GET(self):
                site.served += 1
                site.paths.append(self.path)
                if site.cut_after is not None and site.served > site.cut_after:
                    # The connection drops without an answer, and the server goes.
                    self.close_connection = True
                    threading.Thread(target=site.stop, daemon=True).start()
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        self.httpd = Server(("127.0.0.1", self.port), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        httpd, self.httpd = self.httpd, None
        if httpd:
            httpd.shutdown()
            httpd.server_close()


def another_build(source, folder, mark, later):
    """A copy of the site with one file changed, stamped as a build of its own and dated
    `later` seconds on: a static server answers a browser's "changed since?" by the
    file's time in whole seconds, so builds made in the same second would look alike."""
    shutil.copytree(source, folder)
    with open(os.path.join(folder, "pebblepark.css"), "a") as f:
        f.write(f"/* {mark} */\n")
    subprocess.run([sys.executable, STAMP, folder], check=True, stdout=subprocess.DEVNULL)
    when = time.time() + later
    for name in ("sw.js", "index.html", "pebblepark.css"):
        os.utime(os.path.join(folder, name), (when, when))
    with open(os.path.join(folder, "index.html")) as f:
        page = f.read()
    return page.split('name="pebblepark-build" content="')[1].split('"')[0]


def wait_until(page, expression, timeout, asynchronous=False):
    end = time.time() + timeout
    while time.time() < end:
        value = page.evaluate_async(expression) if asynchronous else page.evaluate(expression)
        if value:
            return value
        page.pump(0.5)
    return None


def title_at_three(page, url):
    page.open(url + "index.html?trace&seed=1&seconds=5")
    page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
    from browser_test import trace  # the shared trace reader (imported late: no cycle)
    times = [t for t, kind, rest in trace(page) if kind == "scene" and rest == "MainScreen"]
    return times[:1] == [3.0], times[:1]


def run(page, check, built_site, autoplay_run):
    work = tempfile.mkdtemp()
    try:
        first = os.path.join(work, "first")
        shutil.copytree(built_site, first)
        # Served beside the site, not part of a build (the service worker passes it on).
        shutil.copy(os.path.join(HERE, "gate.txt"), first)
        first_build = open(os.path.join(first, "index.html")).read() \
            .split('name="pebblepark-build" content="')[1].split('"')[0]
        second_build = another_build(built_site, os.path.join(work, "second"), "second build", 10)
        third_build = another_build(built_site, os.path.join(work, "third"), "third build", 20)
        site = Site(first)
        site.start()
        try:
            first_visit(page, check, site)
            site.stop()
            offline(page, check, site, autoplay_run)
            site.start(os.path.join(work, "second"))
            update(page, check, site, first_build, second_build)
            evicted(page, check, site, second_build)
            site.cut_after = 40
            site.start(os.path.join(work, "third"))
            interrupted(page, check, site, second_build, third_build)
        finally:
            site.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def first_visit(page, check, site):
    started = time.time()
    page.open(site.url + "index.html?trace&seed=1&seconds=60")
    ready = page.wait_for_console(r"^pebblepark: ready offline: build (\S+), (\d+) files, ([\d.]+) MB", 90)
    check(ready is not None, "after the first visit the app is stored for offline play"
          + (f" ({ready.group(2)} files, {ready.group(3)} MB, {time.time() - started:.1f} s)" if ready else ""))
    errors = page.call("Page.getInstallabilityErrors", session=True).get("installabilityErrors", [])
    check(errors == [], f"Chromium can install the app (installability errors: {errors})")
    manifest = page.call("Page.getAppManifest", session=True)
    check(not manifest.get("errors") and '"maskable"' in manifest.get("data", ""),
          f"the manifest reads without errors and has a maskable icon ({manifest.get('errors')})")
    parents_screen_status(page, check, site, ready)


def parents_screen_status(page, check, site, ready):
    """The parents' gate says that the app is ready offline, and how big it is; the title
    says nothing of it."""
    page.open(site.url + "index.html?trace&seed=1&seconds=10&script=gate.txt")
    page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
    page.pump(1.0)
    on_title = page.evaluate(STATUS_LINE)
    gate = page.wait_for_console(r"^\d+\.\d{3} scene ParentScreen", 15)
    line = wait_until(page, f"((t) => (t.startsWith('Ready') ? t : ''))({STATUS_LINE})", 10)
    size = ready.group(3) + " MB" if ready else "?"
    check(gate is not None and not on_title and line and size in line,
          f"the parents' gate says the app is ready offline and its size ({line!r}; "
          f"stored {size}; on the title: {on_title!r})")
    page.wait_for_console(r"^pebblepark: frame time per scene", 15)


def offline(page, check, site, autoplay_run):
    failed_before = len(page.failed_requests)
    ok, times = title_at_three(page, site.url)
    check(ok, f"with the server stopped, a reload shows the title at 3.000 s ({times})")
    autoplay_run(page, site.url)
    failed = page.failed_requests[failed_before:]
    check(not failed, f"offline, no request fails ({failed[:5]})")


def update(page, check, site, first_build, second_build):
    page.open(site.url + "index.html?trace&seed=1&seconds=60")
    page.wait_for_console(r"^pebblepark: first frame", 30)
    stored = wait_until(page, WAITING, 90, asynchronous=True)
    running = page.evaluate(BUILD_OF_PAGE)
    kept = page.evaluate_async(CACHES)
    check(stored and running == first_build
          and kept == sorted([f"pebblepark-{first_build}", f"pebblepark-{second_build}"]),
          f"a second build is stored beside the first while the first runs on "
          f"(running {running}, caches {kept}; {site.served} requests: {site.paths[:3]})")
    page.open(site.url + "index.html?trace&seed=1&seconds=10")
    switched = wait_until(page, f"{BUILD_OF_PAGE} === '{second_build}' && window.ppFrameStats "
                                f"&& Object.keys(window.ppFrameStats).length > 0", 30)
    page.pump(1.0)
    kept = page.evaluate_async(CACHES)
    check(bool(switched) and kept == [f"pebblepark-{second_build}"],
          f"the next start runs the second build ({page.evaluate(BUILD_OF_PAGE)}) and only "
          f"its cache is left ({kept})")


def evicted(page, check, site, build):
    """The browser dropped the stored copy: the app starts from the network, says so, and
    stores itself again."""
    page.evaluate_async("caches.keys().then((k) => Promise.all(k.map((n) => caches.delete(n))))")
    ok, times = title_at_three(page, site.url)
    said = page.wait_for_console(r"^warning: the offline copy is gone", 30)
    note = page.evaluate("document.getElementById('notice').hidden ? '' : "
                         "document.getElementById('notice').textContent")
    again = page.wait_for_console(r"^pebblepark: ready offline", 60)
    kept = page.evaluate_async(CACHES)
    check(ok and said is not None and "network" in (note or "") and again is not None
          and kept == [f"pebblepark-{build}"],
          f"an evicted copy: the title still comes at 3.000 s ({times}) from the network with a "
          f"note ({note!r}) and the copy is stored again ({kept})")


def interrupted(page, check, site, second_build, third_build):
    page.open(site.url + "index.html?trace&seed=1&seconds=30")
    page.wait_for_console(r"^pebblepark: first frame", 30)
    # The server goes after 40 requests; the install gives up after its retries.
    end = time.time() + 60
    while site.httpd is not None and time.time() < end:
        page.pump(0.5)
    gone = wait_until(page, "navigator.serviceWorker.getRegistration().then((r) => "
                            "!!r && !r.installing && !r.waiting)", 60, asynchronous=True)
    kept = page.evaluate_async(CACHES)
    check(bool(gone) and site.httpd is None and kept == [f"pebblepark-{second_build}"],
          f"an update cut off part-way leaves no half cache ({kept}; server "
          f"{'stopped' if site.httpd is None else 'still up'} after {site.served} requests: "
          f"{site.paths[:3]})")
    ok, times = title_at_three(page, site.url)
    running = page.evaluate(BUILD_OF_PAGE)
    check(ok and running == second_build,
          f"after the cut-off update the stored build still starts ({running}, title at {times})")
