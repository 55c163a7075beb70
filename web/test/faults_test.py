"""Faults found by playing the site on emulated phones and tablets, one run each: a
network drop during the background fetch, two back gestures in a row, a dense screen
without WebGL, a browser without IndexedDB, flags with no meaning in a page, --verbose on
the console, the turn-me picture's role, and a first visit on a slow connection."""

import json
import re
import time

# The title's Play button in design points (1024 x 768, y up), as the scripts tap it.
PLAY = (836, 150)
DESIGN = (1024, 768)
SLOW = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
        "uploadThroughput": 1.6e6 / 8}
FIRST_FRAME_BYTES = 1_200_000
# [cache name, sharp pictures, plain pictures that have a sharp copy] of the one cache.
STORED_PICTURES = """caches.keys().then(async (names) => {
  const keys = (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname);
  const sharp = new Set(keys.filter((k) => k.startsWith('/assets/2x/')).map((k) => k.slice(11)));
  const plain = keys.filter((k) => k.startsWith('/assets/') && sharp.has(k.slice(8)));
  return [names.join(','), sharp.size, plain.length];
})"""
NORMAL = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


def scenes(page, trace):
    return [rest for t, kind, rest in trace(page) if kind == "scene"]


class Injected:
    """A script that runs before the page's own in every document opened meanwhile."""

    def __init__(self, page, source):
        self.page, self.source = page, source

    def __enter__(self):
        self.id = self.page.call("Page.addScriptToEvaluateOnNewDocument",
                                 {"source": self.source}, session=True)["identifier"]
        return self

    def __exit__(self, *exc):
        self.page.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": self.id},
                       session=True)


def network_drop_run(page, check, url, trace):
    """A 3 s drop right after the first frame: the background pictures all still arrive."""
    page.open(url + "index.html?trace&seed=1&seconds=40")
    page.wait_for_console(r"^pebblepark: first frame", 30)
    page.call("Network.emulateNetworkConditions", dict(NORMAL, offline=True), session=True)
    page.pump(3.0)
    page.call("Network.emulateNetworkConditions", NORMAL, session=True)
    done = page.wait_for_console(r"^pebblepark: background assets fetched: (\d+) of (\d+)", 40)
    check(done is not None and done.group(1) == done.group(2),
          f"after a 3 s network drop every background picture arrives "
          f"({done.group(0) if done else 'no end of the fetch'})")


def double_back_run(page, check, url, trace):
    """Two back gestures in a row both reach the app; the page stays."""
    page.open(url + "index.html?trace&seconds=30")
    page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
    page.pump(2.0)
    for kind in ("keyDown", "keyUp"):  # a gesture the app ignores
        page.call("Input.dispatchKeyEvent", {"type": kind, "key": "Shift", "code": "ShiftLeft",
                                             "windowsVirtualKeyCode": 16}, session=True)
    page.evaluate("window.ppSamePage = true")
    for _ in range(2):
        history = page.call("Page.getNavigationHistory", session=True)
        entry = history["entries"][history["currentIndex"] - 1]
        page.call("Page.navigateToHistoryEntry", {"entryId": entry["id"]}, session=True)
        page.pump(0.15)
    page.pump(1.0)
    same = page.evaluate("window.ppSamePage === true")
    asked = [t for t, kind, rest in trace(page) if kind == "host" and rest == "exitGameAdPopup"]
    check(same and len(asked) == 1,
          f"two back gestures in a row stay in the app: the first asks, the second answers "
          f"(page kept: {same}, asked {len(asked)} time(s))")


def no_webgl_run(page, check, url, trace, lit_share_in):
    """A dense phone screen without WebGL: the scene fills the canvas and Play answers."""
    no_webgl = ("(() => { const get = HTMLCanvasElement.prototype.getContext;"
                " HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {"
                " return /webgl/.test(kind) ? null : get.call(this, kind, ...rest); }; })();")
    w, h = 844, 390
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": w, "height": h, "deviceScaleFactor": 3, "mobile": True}, session=True)
    try:
        with Injected(page, no_webgl):
            page.open(url + "index.html?trace&verbose&seconds=12&fit=window")
            page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
            page.pump(2.0)
            shot = page.call("Page.captureScreenshot", {"format": "png", "clip": {
                "x": 0, "y": 0, "width": w, "height": h, "scale": 1 / 3}}, session=True)["data"]
            import base64
            png = base64.b64decode(shot)
            right = lit_share_in(png, 0.7, 0.6, 1.0, 1.0)
            renderer = page.wait_for_console(r"^renderer: (\S+)", 5)
            x, y = PLAY[0] * w / DESIGN[0], (DESIGN[1] - PLAY[1]) * h / DESIGN[1]
            for kind in ("mousePressed", "mouseReleased"):
                page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                       "button": "left", "clickCount": 1},
                          session=True)
                page.pump(0.1)
            page.pump(1.5)
            seen = scenes(page, trace)
    finally:
        page.call("Emulation.clearDeviceMetricsOverride", session=True)
    check(renderer is not None and renderer.group(1) == "software" and right > 0.5,
          f"without WebGL on a 3x screen the scene reaches the canvas's far corner "
          f"({right:.0%} lit there; renderer {renderer and renderer.group(1)})")
    check(seen[-1:] == ["LoadingScreen"],
          f"without WebGL on a 3x screen a tap on Play presses it ({seen})")


def no_indexeddb_run(page, check, url, trace):
    no_idb = ("(() => { for (const o of [window, Window.prototype]) try {"
              " Object.defineProperty(o, 'indexedDB', {get: () => undefined, configurable: true});"
              " } catch (e) {} })();")
    with Injected(page, no_idb):
        page.open(url + "index.html?trace&seed=1&seconds=5")
        title = page.wait_for_console(r"^3\.000 scene MainScreen", 30)
        note = page.evaluate("document.getElementById('notice').hidden ? '' : "
                             "document.getElementById('notice').textContent")
        page.wait_for_console(r"^pebblepark: frame time per scene", 15)
    check(title is not None and "not be kept" in (note or ""),
          f"without IndexedDB the app starts (title at 3.000 s: {title is not None}) and says "
          f"the settings are not kept ({note!r})")


def flags_run(page, check, url):
    seen = page.mark
    page.open(url + "index.html?trace&data-dir=/&seconds=5")
    said = page.wait_for_console(r"\?data-dir has no meaning in a web page", 15)
    page.pump(4.0)
    started = [t for level, t in page.since_open() if re.match(r"^\d+\.\d{3} scene ", t)]
    shown = page.evaluate("document.getElementById('problem').hidden ? '' : "
                          "document.getElementById('problem').textContent")
    check(said is not None and not started and "data-dir" in (shown or ""),
          f"?data-dir is refused with a reason and the app does not start ({shown!r})")
    del page.console[seen:]  # the error expected here is not the app's
    page.open(url + "index.html?verbose&seconds=3")
    page.wait_for_console(r"^renderer: ", 20)
    page.wait_for_console(r"^pebblepark: frame time per scene", 10)
    lines = page.since_open()
    info = [t for level, t in lines if level == "info" and re.match(r"^renderer: ", t)]
    errors = [t for level, t in lines if level == "error"]
    check(info and not errors,
          f"?verbose reports as information, not errors ({info[:2]}; errors {errors[:2]})")


def turn_role_run(page, check, url):
    page.open(url + "index.html?seconds=2")
    page.wait_for_console(r"^pebblepark: first frame", 30)
    role = page.evaluate("document.getElementById('turn').getAttribute('role')")
    label = page.evaluate("document.getElementById('turn').getAttribute('aria-label')")
    zoom = page.evaluate("document.querySelector('meta[name=viewport]').content")
    check(role == "img" and bool(label) and "user-scalable=no" in zoom,
          f"the turn-me picture is an image with a label ({role}, {label!r}); no zoom ({zoom})")
    page.wait_for_console(r"^pebblepark: frame time per scene", 10)


def slow_first_visit_run(page, check, url, trace):
    """A first visit at 1.6 Mbps and 150 ms: progress from the first second; the times to
    the first frame and to a game, for docs/web.md."""
    page.call("Network.clearBrowserCache", session=True)
    page.call("Network.emulateNetworkConditions", SLOW, session=True)
    try:
        page.open(url + "index.html?trace&seed=1&autoplay&autoplay-views=1&seconds=120")
        started = time.time()
        page.pump(1.0)
        shown = page.evaluate("document.getElementById('progress').hidden ? '' : "
                              "document.getElementById('progress').textContent")
        first = page.wait_for_console(r"^pebblepark: first frame (\d+) ms.*; (\d+) bytes", 90)
        first_at = time.time() - started
        game_at = None
        end = time.time() + 120
        while time.time() < end and game_at is None:
            page.pump(0.5)
            names = [n for n in scenes(page, trace)
                     if n not in ("LoadingScreen", "MainScreen", "LevelScreen", "ParentScreen")]
            if names:
                game_at = time.time() - started
    finally:
        page.call("Network.emulateNetworkConditions", NORMAL, session=True)
    check(bool(re.match(r"^\d+\.\d of \d+\.\d MB$", shown or "")),
          f"a slow first visit shows its progress within the first second ({shown!r})")
    first_bytes = int(first.group(2)) if first else None
    check(first_bytes is not None and first_bytes <= FIRST_FRAME_BYTES,
          f"a first visit downloads at most {FIRST_FRAME_BYTES} bytes before the first frame "
          f"({first_bytes})")
    check(first is not None and game_at is not None,
          f"a first visit at 1.6 Mbps / 150 ms: first frame at {first_at:.1f} s "
          f"({first.group(2) if first else '?'} bytes), a game at "
          f"{'%.1f s' % game_at if game_at else 'never'}")
    return first and int(first.group(2))


def sharp_pictures_run(page, check, url, trace):
    """A 2x screen fetches the sharp set in place of the plain pictures; a 1x one does not."""
    fetched = {}
    for scale in (2, 1):
        page.call("Emulation.setDeviceMetricsOverride",
                  {"width": 1280, "height": 720, "deviceScaleFactor": scale, "mobile": False},
                  session=True)
        try:
            before = set(page.requests)
            page.open(url + "index.html?trace&seed=1&seconds=30")
            done = page.wait_for_console(r"^pebblepark: background assets fetched", 60)
            urls = [page.requests[k] for k in set(page.requests) - before]
            fetched[scale] = (done is not None, page.evaluate("window.ppSharpPictures"),
                              sum("/assets/2x/" in u for u in urls),
                              sum(u.endswith("/assets/CM_bg.png") for u in urls))
            if scale == 2:
                page.wait_for_console(r"^pebblepark: ready offline", 60)
                stored = page.evaluate_async(STORED_PICTURES)
            page.wait_for_console(r"^pebblepark: frame time per scene", 40)
        finally:
            page.call("Emulation.clearDeviceMetricsOverride", session=True)
    ok2, sharp2, twice2, plain2 = fetched[2]
    ok1, sharp1, twice1, plain1 = fetched[1]
    check(ok2 and sharp2 and twice2 > 100 and plain2 == 0,
          f"a 2x screen fetches the sharp pictures ({twice2} of them, the plain CM_bg.png "
          f"{plain2} times)")
    check(stored and stored[0].endswith("-2x") and "," not in stored[0] and stored[1] > 100 and stored[2] == 0,
          f"a 2x screen stores the sharp pictures only for offline play (cache {stored and stored[0]}: "
          f"{stored and stored[1]} sharp, {stored and stored[2]} plain ones that have a sharp copy)")
    check(ok1 and not sharp1 and twice1 == 0 and plain1 == 1,
          f"a 1x screen fetches the plain pictures only ({twice1} sharp ones)")


def quota_run(page, check, url, trace):
    """Storage too small for the offline copy: the app plays from the network with a note,
    and no half copy is left."""
    origin = url.rstrip("/")
    page.call("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 500_000},
              session=True)
    try:
        page.open(url + "index.html?trace&seed=1&seconds=30")
        title = page.wait_for_console(r"^3\.000 scene MainScreen", 30)
        said = page.wait_for_console(r"^warning: the app could not be stored for offline play", 60)
        note = page.evaluate("document.getElementById('notice').hidden ? '' : "
                             "document.getElementById('notice').textContent")
        kept = page.evaluate_async("caches.keys()")
        page.wait_for_console(r"^pebblepark: frame time per scene", 40)
    finally:
        page.call("Storage.overrideQuotaForOrigin", {"origin": origin}, session=True)
    check(title is not None and said is not None and "Not stored" in (note or "") and kept == [],
          f"with too little storage the app plays on with a note ({note!r}) and keeps no half "
          f"copy (caches {kept})")
