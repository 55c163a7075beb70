"""The site in a real browser: run by web/test/run.sh with the site served and a headless
Chromium listening for the DevTools protocol. Exit status 0 when every check passes."""

import json
import os
import re
import sys
import time

import cdp
import faults_test
import offline_test

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import png_rows  # noqa: E402  (tools/png_rows.py, shared with the Windows test)

TRACE_LINE = re.compile(r"^(\d+\.\d{3}) (\S+)(?: (.*))?$")
SCREENS = {"LoadingScreen", "MainScreen", "LevelScreen", "ParentScreen"}
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def trace(page):
    out = []
    for level, text in page.since_open():
        m = TRACE_LINE.match(text)
        if level == "log" and m:
            out.append((float(m.group(1)), m.group(2), m.group(3) or ""))
    return out


def console_errors(page):
    return [t for level, t in page.console if level in ("error", "assert")] + page.errors


def png_pixels(data):
    """(width, height, bytes per pixel, rows of RGBA or RGB bytes) of a screenshot."""
    return png_rows.decode_png(data)


def lit_share(png):
    """The share of sampled pixels that are not near black, and the distinct colours."""
    w, h, bpp, rows = png_pixels(png)
    lit, colours, total = 0, set(), 0
    for y in range(0, h, 8):
        row = rows[y]
        for x in range(0, w, 8):
            r, g, b = row[x * bpp:x * bpp + 3]
            total += 1
            lit += max(r, g, b) > 40
            colours.add((r >> 4, g >> 4, b >> 4))
    return lit / total, len(colours)


def lit_share_in(png, left, top, right, bottom):
    """The share of sampled pixels not near black in a part of the picture (fractions of
    its width and height)."""
    w, h, bpp, rows = png_pixels(png)
    lit = total = 0
    for y in range(int(top * h), int(bottom * h), 4):
        for x in range(int(left * w), int(right * w), 4):
            total += 1
            lit += max(rows[y][x * bpp:x * bpp + 3]) > 40
    return lit / max(1, total)


def title_run(page, site):
    page.open(site + "index.html?trace&seed=1&seconds=8")
    started = time.time()
    first = page.wait_for_console(r"^pebblepark: first frame (\d+) ms.*; (\d+) bytes", 30)
    check(first is not None, "the first frame is drawn")
    if first:
        print(f"      first frame {first.group(1)} ms after the page began loading, "
              f"{first.group(2)} bytes downloaded before it")
    title = page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
    page.pump(1.0)  # the title's fade-in is over
    png = page.screenshot()
    with open("title.png", "wb") as f:
        f.write(png)
    lines = trace(page)
    times = [t for t, kind, rest in lines if kind == "scene" and rest == "MainScreen"]
    check(title is not None and times[:1] == [3.0],
          f"the title screen comes at 3.000 s (trace: {times[:1]})")
    share, colours = lit_share(png)
    check(share > 0.5 and colours > 20,
          f"the title's screenshot shows the scene ({share:.0%} lit, {colours} colours; title.png)")
    missing = [t for level, t in page.since_open() if "could not be loaded" in t]
    check(not missing, f"the title's pictures all come before the first frame ({missing[:3]})")
    window_checks(page)
    page.wait_for_console(r"^pebblepark: frame time per scene", 20)
    print(f"      title run: {time.time() - started:.1f} s")


def window_checks(page):
    """The canvas follows the window; a phone held upright gets the "turn me" picture."""
    size = "JSON.stringify([canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio])"
    fits = lambda v: abs(v[0] - v[2] * v[4]) <= 1 and abs(v[1] - v[3] * v[4]) <= 1
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": 900, "height": 500, "deviceScaleFactor": 1, "mobile": False}, session=True)
    page.pump(0.5)
    v = json.loads(page.evaluate(size))
    check(fits(v) and v[2] == 900, f"the canvas follows a resized window ({v})")
    turn = "getComputedStyle(document.getElementById('turn')).display"
    check(page.evaluate(turn) == "none", "no turn-me picture in a landscape window")
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}, session=True)
    page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5},
              session=True)
    page.call("Emulation.setEmitTouchEventsForMouse", {"enabled": True}, session=True)
    page.pump(0.5)
    check(page.evaluate(turn) == "flex", "a phone held upright shows the turn-me picture")
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}, session=True)
    page.pump(0.5)
    v = json.loads(page.evaluate(size))
    check(page.evaluate(turn) == "none" and fits(v),
          f"turned sideways, the phone shows the app filling the screen ({v})")
    page.call("Emulation.clearDeviceMetricsOverride", session=True)
    page.call("Emulation.setTouchEmulationEnabled", {"enabled": False}, session=True)
    page.call("Emulation.setEmitTouchEventsForMouse", {"enabled": False}, session=True)


def autoplay_run(page, site):
    page.open(site + "index.html?trace&seed=1&autoplay&autoplay-views=1&seconds=240")
    started = time.time()
    page.wait_for_console(r"^pebblepark: first frame", 30)
    stored = page.evaluate("window.ppStoredAtStart") or []
    check("settings.txt" in stored, f"the settings of the last visit are there after a reload ({stored})")
    done = set()
    while time.time() - started < 240 and len(done) < 2:
        page.pump(0.5)
        visits = []
        for t, kind, name in trace(page):
            if kind != "scene" or name in SCREENS:
                continue
            if visits and visits[-1][0] == name:
                visits[-1][1] += 1
            else:
                visits.append([name, 1])
        # A game's view is complete when the next view of it begins (one autoplay view a
        # visit: the game then leaves for the picker); the dress-up game has one view.
        done = {name for i, (name, n) in enumerate(visits)
                if n >= 2 or (name == "Dressup" and i + 1 < len(visits))}
    check(len(done) >= 2, f"autoplay completes views of two games ({sorted(done)}) "
                          f"in {time.time() - started:.0f} s")
    stats = page.evaluate("JSON.stringify(window.ppFrameStats)")
    print("      frame times (ms of script per animation frame, by scene): " + str(stats))


def mouse(page, kind, x, y):
    page.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                           "clickCount": 1}, session=True)


def touch(page, kind, x, y):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
    page.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points}, session=True)


def key(page, name, code):
    for kind in ("keyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                             "windowsVirtualKeyCode": code}, session=True)


# The app's Stay / Leave question, in design points: inside its Stay and Leave buttons
# whether or not the screen's layers are squeezed across (by 0.8 about x = 512), and a
# point of Stay's green disc off its white arrow.
QUESTION_STAY = (350, 384)
QUESTION_LEAVE = (674, 384)
QUESTION_GREEN = (350, 464)


def page_point(page, p):
    """A design point (1024 x 768, y up) in page pixels, as the scripts' points map."""
    w, h = page.evaluate("innerWidth"), page.evaluate("innerHeight")
    return p[0] * w / DESIGN[0], (DESIGN[1] - p[1]) * h / DESIGN[1]


def question_shown(page):
    """The question is on the canvas: Stay's green where it stands (the scene beneath is
    dimmed, and nothing of the title screen is that green)."""
    png = page.screenshot()
    w, h, bpp, rows = png_pixels(png)
    x, y = page_point(page, QUESTION_GREEN)
    k = w / page.evaluate("innerWidth")
    r, g, b = rows[int(y * k)][int(x * k) * bpp:int(x * k) * bpp + 3]
    return g > 150 and r < 140 and b < 140 and g - r > 60


def popup_run(page, site):
    """The app's Stay / Leave question on the canvas: a stray tap on Leave does nothing,
    Stay answers at a tap, Escape and the back gesture ask and answer Stay, a held press on
    Leave quits."""
    page.open(site + "index.html?trace&script=leave.txt&seconds=60")
    asks = lambda: [t for t, kind, rest in trace(page) if kind == "host" and rest == "exitGameAdPopup"]
    left = lambda: [t for t, kind, rest in trace(page) if rest.startswith("callBackOnKeyBack")]
    page.wait_for_console(r"^\d+\.\d{3} host exitGameAdPopup", 30)
    page.pump(0.3)
    shown = question_shown(page)
    with open("question.png", "wb") as f:
        f.write(page.screenshot())
    check(shown, "?script=leave.txt: the back key at 5 s shows the app's Stay / Leave question "
                 "(question.png)")
    check(page.evaluate("document.querySelectorAll('dialog, #leave').length") == 0,
          "the page has no dialog of its own")
    x, y = page_point(page, QUESTION_LEAVE)
    mouse(page, "mousePressed", x, y)
    page.pump(0.15)
    mouse(page, "mouseReleased", x, y)
    page.pump(2.0)
    check(question_shown(page) and not left(), "a quick tap on Leave does not leave")
    x, y = page_point(page, QUESTION_STAY)
    touch(page, "touchStart", x, y)
    page.pump(0.05)
    touch(page, "touchEnd", x, y)
    page.pump(0.5)
    check(not question_shown(page) and not left(), "a touch on Stay stays")
    page.pump(1.0)
    key(page, "Escape", 27)
    page.pump(0.5)
    check(question_shown(page) and len(asks()) == 2, "Escape is the back key")
    key(page, "Escape", 27)
    page.pump(0.3)
    check(not question_shown(page) and not left(), "Escape at the question stays")
    page.pump(2.0)  # the title takes the back key again once its Play button is back
    page.evaluate("history.back()")
    page.pump(0.8)
    check(question_shown(page) and len(asks()) == 3, "the browser's back is the back key")
    x, y = page_point(page, QUESTION_LEAVE)
    mouse(page, "mousePressed", x, y)
    page.pump(2.0)
    mouse(page, "mouseReleased", x, y)
    page.pump(1.5)
    ended = page.evaluate("!document.getElementById('ended').hidden")
    exits = [rest for t, kind, rest in trace(page) if kind == "exit"]
    check(bool(left()) and ended and exits == ["0"],
          f"a press held on Quit quits: the trace ends with exit 0 ({exits}), the page says goodbye")


AUDIO_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
# The title's Play button in design points (1024 x 768, y up), as the scripts tap it.
PLAY = (836, 150)
DESIGN = (1024, 768)


def input_run(page, site):
    """Touch and mouse reach the app where the page shows things: each presses Play."""
    for device in ("touch", "mouse"):
        page.open(site + "index.html?trace&seconds=12")
        page.wait_for_console(r"^\d+\.\d{3} scene MainScreen", 30)
        page.pump(2.0)  # Play has faded in
        w, h = page.evaluate("innerWidth"), page.evaluate("innerHeight")
        x, y = PLAY[0] * w / DESIGN[0], (DESIGN[1] - PLAY[1]) * h / DESIGN[1]
        # On a busy machine the page gets fewer frames and Play may still be fading in,
        # so a tap that changed nothing is tried again, up to three taps.
        for taps in range(1, 4):
            if device == "touch":
                before = page.evaluate(AUDIO_STATE)
                touch(page, "touchStart", x, y)
                page.pump(0.1)
                touch(page, "touchEnd", x, y)
                page.pump(0.2)
                after = page.evaluate(AUDIO_STATE)
                if taps == 1:
                    check(before == "suspended" and after == "running",
                          f"sound starts at the first touch (audio {before}, then {after})")
            else:
                mouse(page, "mousePressed", x, y)
                page.pump(0.1)
                mouse(page, "mouseReleased", x, y)
            page.pump(1.5)
            scenes = [rest for t, kind, rest in trace(page) if kind == "scene"]
            if scenes[-1:] != ["MainScreen"]:
                break
        check(scenes[-2:] == ["MainScreen", "LoadingScreen"],
              f"a {device} on Play goes on to the picker's loading screen ({scenes}; "
              f"{taps} tap{'s' if taps > 1 else ''})")


def gate_picture(page, site, languages):
    """A screenshot of the parents' gate in a browser whose languages are `languages`."""
    faked = None
    if languages:
        source = ("Object.defineProperty(navigator, 'languages', {get: () => %s});"
                  "Object.defineProperty(navigator, 'language', {get: () => %s});"
                  % (json.dumps(languages), json.dumps(languages[0])))
        faked = page.call("Page.addScriptToEvaluateOnNewDocument", {"source": source},
                          session=True)["identifier"]
    page.open(site + "index.html?trace&seed=3&script=gate.txt&seconds=9")
    shown = page.wait_for_console(r"^\d+\.\d{3} scene ParentScreen", 30)
    page.pump(1.0)
    png = page.screenshot()
    words = page.evaluate("document.documentElement.lang + ' ' + "
                          "document.getElementById('again').textContent")
    page.wait_for_console(r"^pebblepark: frame time per scene", 20)
    if faked:
        page.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": faked}, session=True)
    return shown is not None, png, words


def differing_rows(a, b, band):
    """The share of pixel rows that differ between two screenshots, in a band of rows given
    as fractions of the height (the heading above the words changes colour as it shows,
    so bands leave it out)."""
    wa, ha, _, ra = png_pixels(a)
    wb, hb, _, rb = png_pixels(b)
    if (wa, ha) != (wb, hb):
        return 1.0
    rows = range(int(ha * band[0]), int(ha * band[1]))
    return sum(ra[y] != rb[y] for y in rows) / len(rows)


WORDS, KEYPAD = (0.2, 0.4), (0.45, 0.85)  # the gate's bands of number words and digits


def language_run(page, site):
    """A browser that asks for German gets the parents' gate and the page's words in
    German; one that asks for a language there is no catalogue for gets English."""
    ok_en, english, words_en = gate_picture(page, site, None)
    ok_de, german, words_de = gate_picture(page, site, ["de-DE", "de", "en"])
    ok_ja, japanese, words_ja = gate_picture(page, site, ["ja-JP"])
    with open("gate-de.png", "wb") as f:
        f.write(german)
    words, keypad = differing_rows(english, german, WORDS), differing_rows(english, german, KEYPAD)
    check(ok_en and ok_de and words > 0.2 and keypad == 0 and words_de == "de Noch mal spielen",
          f"with navigator.languages German the gate's number words are not the English ones "
          f"({words:.0%} of their rows differ, the keypad's {keypad:.0%}; gate-de.png), and "
          f"the page says {words_de!r}")
    same = differing_rows(english, japanese, WORDS) + differing_rows(english, japanese, KEYPAD)
    check(ok_ja and same == 0 and words_ja == "en Play again",
          f"a language with no catalogue shows the English gate ({words_ja!r})")


def missing_picture_run(page, site):
    """A picture that cannot be fetched is a warning and a note, not a blank page."""
    page.open(site + "broken/index.html?trace&seconds=6")
    warned = page.wait_for_console(r"^warning: cannot fetch assets/(\S+)", 30)
    title = page.wait_for_console(r"^3\.000 scene MainScreen", 30)
    note = page.evaluate("document.getElementById('notice').hidden ? '' : "
                         "document.getElementById('notice').textContent")
    check(warned is not None and title is not None and "could not be loaded" in (note or ""),
          f"a picture that cannot be fetched warns ({warned and warned.group(1)}), says so in "
          f"the page ({note!r}), and the app goes on")
    page.wait_for_console(r"^pebblepark: frame time per scene", 20)


def bad_parameter_run(page, site):
    page.open(site + "index.html?trace&seconds=abc")
    seen = page.mark
    m = page.wait_for_console(r"bad value 'abc' for --seconds", 30)
    shown = page.evaluate("document.getElementById('problem').hidden ? '' : "
                          "document.getElementById('problem').textContent")
    said = [t for level, t in page.console[seen:] if level == "error" and "--seconds" in t]
    check(m is not None and bool(said) and "bad value 'abc' for --seconds" in (shown or ""),
          "a bad parameter is shown on the console and in the page")
    del page.console[seen:]  # the errors expected here are not the app's


def main():
    chrome_port, site, built_site = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    page = cdp.Page(chrome_port)
    title_run(page, site)
    popup_run(page, site)
    input_run(page, site)
    autoplay_run(page, site)
    language_run(page, site)
    faults_test.double_back_run(page, check, site, trace)
    faults_test.no_webgl_run(page, check, site, trace, lit_share_in)
    faults_test.no_indexeddb_run(page, check, site, trace)
    faults_test.turn_role_run(page, check, site)
    faults_test.flags_run(page, check, site)
    errors = console_errors(page)
    # The runs below bring the errors they expect (failed requests, a missing file, a bad
    # flag, a stopped server). The first visits need an origin the browser has not seen.
    for run in (faults_test.network_drop_run, faults_test.slow_first_visit_run,
                faults_test.sharp_pictures_run, faults_test.quota_run):
        fresh = offline_test.Site(built_site)
        fresh.start()
        try:
            run(page, check, fresh.url, trace)
        finally:
            fresh.stop()
    offline_test.run(page, check, built_site, autoplay_run)
    missing_picture_run(page, site)
    bad_parameter_run(page, site)
    check(not errors, "no console error" + ("".join("\n        " + e for e in errors[:10])))
    warnings = [t for level, t in page.console if level == "warning"]
    if warnings:
        print("      console warnings:" + "".join("\n        " + w for w in warnings[:10]))
    print("browser test: " + ("FAILED: " + "; ".join(failures) if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
