#!/usr/bin/env python3
"""Checks the desktop window by hand, as a person would, in a real X window.

Starts a private Xvfb screen (1600x900) with the openbox window manager, runs
pebblepark in it and drives it with real key presses, mouse clicks and window-manager
close requests, taking a screenshot at each step:

  fullscreen  --fullscreen fills the screen with the scene; F11 leaves and re-enters
  window      title, WM_CLASS (the desktop entry's StartupWMClass) and window icon;
              the close button and Ctrl+Q show the app's Stay / Quit question (drawn in
              its own window, no window of its own); a key stays, Quit held quits
  popup       --popup confirm: the close button, Alt+F4 and Ctrl+Q quit at once;
              --popup cancel: none of them quits
  kiosk       --kiosk: full screen that F11 cannot leave; the close button, Alt+F4 and
              Ctrl+Q show the parents' gate; a wrong answer or Escape keeps playing;
              the right answer (read off the screen) quits with status 0;
              the desktop's shortcuts (Alt+Tab, Super, ...) do not leave it; the title
              screen's question is drawn in the kiosk's window: nothing to minimise
  stop        the window manager's close request shows the question (a screenshot);
              a quick click on Quit does not quit; SIGTERM with the question up, and
              SIGHUP with the window minimised, end the program within 2 s, status 0

Needs the apt packages xvfb openbox x11-utils xdotool wmctrl imagemagick. Takes
about a minute and a half; the test suite runs only `stop` (about 17 s), and only where
those tools are installed (real time, real window manager).

    tools/check_window.py [--binary build/default/main/pebblepark] [--out DIR] [only ...]
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCREEN = (1600, 900)
WINDOW = (1280, 720)  # the program's default window size
TITLE = "Pebble Park Playtime"
NEEDED = ["Xvfb", "openbox", "xdotool", "wmctrl", "xprop", "xwininfo", "import", "convert",
          "compare", "identify"]
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
GATE_FONT = "Marker Felt.ttf"  # the gate's words, under assets/
DIGIT_INK = "rgb(150,0,50)"  # the gate's keypad digits
WORD_INK = "rgb(255,0,0)"  # the gate's words still to press
# The app's Stay / Leave question, in design points (1024 x 768, y up): inside its Stay
# and Leave buttons whether or not the layers are squeezed across, and a point of Stay's
# green disc off its white arrow.
QUESTION_STAY = (350, 384)
QUESTION_LEAVE = (674, 384)
QUESTION_GREEN = (350, 464)
# The window manager's and SDL's own ways to switch away (openbox's defaults).
# (Escape is the app's back key: on the title screen it asks Stay / Quit.)
DESKTOP_SHORTCUTS = ["alt+Tab", "super", "super+d", "ctrl+alt+Right", "alt+space"]

failures = []
passes = 0


def check(ok, what):
    global passes
    if ok:
        passes += 1
        print(f"  ok    {what}")
    else:
        failures.append(what)
        print(f"  FAIL  {what}")
    return ok


def wait_until(predicate, timeout, step=0.1):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


class Screen:
    """A private X screen with a window manager."""

    def __init__(self, out):
        self.out = out
        number = next(n for n in range(113, 200) if not Path(f"/tmp/.X11-unix/X{n}").exists()
                      and not Path(f"/tmp/.X{n}-lock").exists())
        self.display = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy")
        w, h = SCREEN
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", f"{w}x{h}x24",
                                      "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        if not wait_until(lambda: self.x("xprop", "-root", "-len", "1").returncode == 0, 10):
            sys.exit("Xvfb did not start")
        self.wm = subprocess.Popen(["openbox"], env=self.env, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: "window id" in self.x("xprop", "-root",
                                                        "_NET_SUPPORTING_WM_CHECK").stdout, 10):
            sys.exit("openbox did not start")

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait(5)

    def x(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)

    def key(self, keys):
        self.x("xdotool", "key", keys)

    def click(self, point):
        self.x("xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1")

    def hold(self, point, seconds):
        """The left button pressed at the point for that long."""
        self.x("xdotool", "mousemove", str(point[0]), str(point[1]), "mousedown", "1")
        time.sleep(seconds)
        self.x("xdotool", "mouseup", "1")

    def close_request(self, window):
        # The window manager's close (its title-bar button): WM_DELETE_WINDOW to the app.
        self.x("wmctrl", "-i", "-c", window)

    def windows(self):
        """Top-level windows named like the app, as wmctrl ids."""
        lines = self.x("wmctrl", "-l").stdout.splitlines()
        return [ln.split()[0] for ln in lines if ln.endswith(TITLE)]

    def prop(self, window, name):
        where = ["-root"] if window == "-root" else ["-id", window]
        return self.x("xprop", *where, name).stdout.strip()

    def geometry(self, window):
        info = self.x("xwininfo", "-id", window).stdout
        size = lambda key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
        return size("Absolute upper-left X"), size("Absolute upper-left Y"), size("Width"), \
            size("Height")

    def fullscreen(self, window):
        full = "_NET_WM_STATE_FULLSCREEN" in self.prop(window, "_NET_WM_STATE")
        return full and self.geometry(window) == (0, 0, *SCREEN)

    def shot(self, name):
        path = self.out / f"{name}.png"
        self.x("import", "-window", "root", str(path))
        return path


def image_stats(path):
    """Mean brightness and its standard deviation, each 0..1."""
    text = subprocess.run(["convert", str(path), "-colorspace", "Gray", "-format",
                           "%[fx:mean] %[fx:standard_deviation]", "info:"],
                          capture_output=True, text=True).stdout.split()
    return float(text[0]), float(text[1])


def pixel(path, point):
    """(r, g, b) of one pixel of a screenshot."""
    text = subprocess.run(["convert", str(path), "-crop", f"1x1+{point[0]}+{point[1]}",
                           "-depth", "8", "txt:-"], capture_output=True, text=True).stdout
    m = re.search(r"\((\d+),(\d+),(\d+)", text.splitlines()[-1] if text else "")
    return tuple(int(v) for v in m.groups()) if m else (0, 0, 0)


def is_picture(path):
    mean, spread = image_stats(path)
    return mean > 0.2 and spread > 0.05


def ink_blobs(path, ink, dilate, min_area):
    """Bounding boxes (x, y, w, h) of the areas painted in `ink`, letters merged, below the
    heading (whose colour cycles through both inks)."""
    out = subprocess.run(
        ["convert", str(path), "-fuzz", "15%", "-fill", "black", "+opaque", ink, "-fill",
         "white", "-opaque", ink, "-morphology", "Dilate", f"Disk:{dilate}", "-define",
         "connected-components:verbose=true", "-define",
         f"connected-components:area-threshold={min_area}", "-connected-components", "8",
         "null:"], capture_output=True, text=True).stdout
    boxes = []
    for m in re.finditer(r"(\d+)x(\d+)\+(\d+)\+(\d+) \S+ \d+ (\S+)", out):
        if m.group(5).startswith(("srgb(255,255,255)", "gray(255)")):
            w, h, x, y = (int(m.group(i)) for i in range(1, 5))
            if y > SCREEN[1] * 0.15:
                boxes.append((x, y, w, h))
    return boxes


def keypad(path):
    """Screen point of each digit 0-9 on the gate, or None."""
    blobs = ink_blobs(path, DIGIT_INK, 8, 300)
    if len(blobs) != 10:
        return None
    centres = sorted(((x + w // 2, y + h // 2) for x, y, w, h in blobs), key=lambda c: c[1])
    top = sorted(centres[:5])
    bottom = sorted(centres[5:])
    return dict(zip([1, 2, 3, 4, 5, 6, 7, 8, 9, 0], top + bottom))


def render_words(scratch):
    """Each number word drawn in the gate's font, black on white, trimmed."""
    font = ROOT / "assets" / GATE_FONT
    for word in NUMBER_WORDS:
        subprocess.run(["convert", "-background", "white", "-fill", "black", "-font", str(font),
                        "-pointsize", "120", f"label:{word}", "-trim", "+repage",
                        str(scratch / f"{word}.png")], check=True)


def read_words(path, scratch):
    """The gate's three words, as digits, read off the screen by comparing each with the
    number words drawn in the same font at its size; None if one is unclear."""
    blobs = sorted(ink_blobs(path, WORD_INK, 14, 1500))
    if len(blobs) != 3:
        return None
    digits = []
    for i, (x, y, w, h) in enumerate(blobs):
        crop = scratch / f"seen{i}.png"
        subprocess.run(["convert", str(path), "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz",
                        "15%", "-fill", "white", "+opaque", WORD_INK, "-fill", "black",
                        "-opaque", WORD_INK, "-trim", "+repage", str(crop)], check=True)
        size = subprocess.run(["identify", "-format", "%wx%h", str(crop)], capture_output=True,
                              text=True).stdout
        distance = {}
        for word in NUMBER_WORDS:
            r = subprocess.run(["compare", "-metric", "RMSE", str(crop), "(",
                                str(scratch / f"{word}.png"), "-resize", f"{size}!", ")",
                                "null:"], capture_output=True, text=True)
            distance[word] = float(r.stderr.split("(")[1].rstrip(")"))
        best, runner_up = sorted(distance, key=distance.get)[:2]
        print(f"        word {i + 1}: {best} (distance {distance[best]:.2f}, next "
              f"{runner_up} {distance[runner_up]:.2f})")
        if distance[best] > 0.7 * distance[runner_up]:
            return None
        digits.append(NUMBER_WORDS.index(best))
    return digits


class Run:
    """One pebblepark process in the screen, with its trace."""

    def __init__(self, screen, binary, args, name):
        self.screen = screen
        self.name = name
        self.data = Path(tempfile.mkdtemp(prefix="pp-window-"))
        self.trace_path = screen.out / f"{name}.trace"
        self.trace_file = open(self.trace_path, "w")
        self.proc = subprocess.Popen([str(binary), "--trace", "--data-dir", str(self.data),
                                      *args], env=screen.env, stdout=self.trace_file,
                                     stderr=subprocess.PIPE, text=True)
        self.window = None

    def trace(self):
        return self.trace_path.read_text()

    def count(self, line_end):
        return sum(1 for ln in self.trace().splitlines() if ln.endswith(line_end))

    def alive(self):
        return self.proc.poll() is None

    def start(self):
        """Waits for the window and the title screen, with its buttons in place."""
        wins = wait_until(self.screen.windows, 10)
        if not wins:
            return False
        self.window = wins[0]
        if not wait_until(lambda: self.count(" scene MainScreen") > 0, 15):
            return False
        time.sleep(2.5)  # the title screen's buttons fly in
        return True

    def exit_status(self, timeout):
        """(status, seconds to exit) or (None, timeout)."""
        t0 = time.monotonic()
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None, timeout
        return status, time.monotonic() - t0

    def dialogs(self):
        return [w for w in self.screen.windows() if w != self.window]

    def point(self, design):
        """A design point (1024 x 768, y up) on the screen, as the scripts' points map."""
        x, y, w, h = self.screen.geometry(self.window)
        return (round(x + design[0] * w / 1024), round(y + (768 - design[1]) * h / 768))

    def question_up(self, shot="question-probe"):
        """The app's question is on screen: Stay's green where it stands (the scene
        beneath is dimmed; nothing of the title screen is that green)."""
        r, g, b = pixel(self.screen.shot(shot), self.point(QUESTION_GREEN))
        return g > 150 and r < 140 and b < 140 and g - r > 60

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:  # stuck: a fault of its own
                self.proc.kill()
                self.proc.wait(5)
        self.trace_file.close()
        err = self.proc.stderr.read().strip()
        if err:
            print(f"        stderr: {err}")
        shutil.rmtree(self.data, ignore_errors=True)


def check_fullscreen_and_window(screen, binary):
    print("fullscreen, F11, title, icon, Stay / Quit question")
    run = Run(screen, binary, ["--fullscreen", "--seconds", "120"], "fullscreen")
    try:
        if not check(run.start(), "window and title screen appear"):
            return
        w = run.window
        check(screen.fullscreen(w), f"--fullscreen fills the {SCREEN[0]}x{SCREEN[1]} screen")
        check(is_picture(screen.shot("fullscreen-1")), "fullscreen-1.png shows the scene")
        screen.key("F11")
        left = wait_until(lambda: screen.geometry(w)[2:] == WINDOW and not screen.fullscreen(w),
                          5)
        check(left, f"F11 leaves full screen (window {screen.geometry(w)})")
        check(is_picture(screen.shot("fullscreen-2-window")), "fullscreen-2-window.png shows the scene")
        screen.key("F11")
        check(wait_until(lambda: screen.fullscreen(w), 5), "F11 again fills the screen")
        check(is_picture(screen.shot("fullscreen-3")), "fullscreen-3.png shows the scene")

        check(f'WM_NAME(STRING) = "{TITLE}"' in screen.prop(w, "WM_NAME"), "WM_NAME is the title")
        check(f'= "{TITLE}"' in screen.prop(w, "_NET_WM_NAME"), "_NET_WM_NAME is the title")
        entry = (ROOT / "packaging/org.pebblepark.playtime.desktop").read_text()
        wm_class = re.search(r"^StartupWMClass=(.*)$", entry, re.M).group(1)
        classes = screen.prop(w, "WM_CLASS")
        check(f'"{wm_class}"' in classes.split("=", 1)[-1].split(",")[-1],
              f"WM_CLASS {classes.split('=', 1)[-1].strip()} matches StartupWMClass={wm_class}")
        icon = re.search(r"Icon \((\d+) x (\d+)\)", screen.prop(w, "_NET_WM_ICON"))
        check(icon is not None, f"_NET_WM_ICON is set ({icon and icon.group(0)})")

        screen.key("ctrl+q")
        check(wait_until(run.question_up, 3) and not run.dialogs(),
              "Ctrl+Q shows the Stay / Quit question, and no window of its own")
        screen.shot("fullscreen-4-question")
        screen.key("Return")  # any key means Stay
        check(wait_until(lambda: not run.question_up(), 3) and run.alive(),
              "Return: Stay, still playing")
        check(screen.fullscreen(w), "still full screen after the question")
        screen.close_request(w)
        if check(wait_until(run.question_up, 3), "the close button shows the question"):
            screen.shot("fullscreen-5-question")
            screen.hold(run.point(QUESTION_LEAVE), 2.0)  # Quit, held
            status, took = run.exit_status(5)
            check(status == 0, f"Quit held ends the program: status {status} after {took:.2f} s")
    finally:
        run.stop()


def check_popup_answers(screen, binary):
    print("--popup confirm / cancel")
    ways = [("close button", lambda run: screen.close_request(run.window)),
            ("Alt+F4", lambda run: screen.key("alt+F4")),
            ("Ctrl+Q", lambda run: screen.key("ctrl+q"))]
    for way, ask in ways:
        run = Run(screen, binary, ["--popup", "confirm", "--seconds", "60"], "confirm")
        try:
            if check(run.start(), "window appears"):
                ask(run)
                status, took = run.exit_status(5)
                check(status == 0, f"confirm, {way}: status {status} after {took:.2f} s")
        finally:
            run.stop()
    run = Run(screen, binary, ["--popup", "cancel", "--seconds", "60"], "cancel")
    try:
        if check(run.start(), "window appears"):
            for way, ask in ways:
                ask(run)
                time.sleep(2)
                check(run.alive() and not run.dialogs(), f"cancel, {way}: still playing")
            check(is_picture(screen.shot("cancel")), "cancel.png shows the scene")
    finally:
        run.stop()


def check_kiosk(screen, binary):
    print("--kiosk")
    run = Run(screen, binary, ["--kiosk", "--seconds", "180"], "kiosk")
    scratch = Path(tempfile.mkdtemp(prefix="pp-words-"))
    render_words(scratch)
    try:
        if not check(run.start(), "window and title screen appear"):
            return
        w = run.window
        check(screen.fullscreen(w), "--kiosk fills the screen")
        screen.key("F11")
        time.sleep(1.5)
        check(screen.fullscreen(w), "F11 does not leave the kiosk's full screen")
        check(is_picture(screen.shot("kiosk-1-after-f11")), "kiosk-1-after-f11.png shows the scene")
        for keys in DESKTOP_SHORTCUTS:
            screen.key(keys)
            time.sleep(0.8)
            active = screen.prop("-root", "_NET_ACTIVE_WINDOW").split()[-1]
            desk = screen.prop("-root", "_NET_CURRENT_DESKTOP").split()[-1]
            check(screen.fullscreen(w) and int(active, 16) == int(w, 16) and desk == "0",
                  f"{keys} does not leave the kiosk (active {active}, desktop {desk})")

        def gate_opens(way, ask, shot):
            gates, pops = run.count(" push ParentScreen"), run.count(" pop")
            ask()
            opened = wait_until(lambda: run.count(" push ParentScreen") == gates + 1, 3)
            time.sleep(1.0)  # the gate settles
            check(opened and run.alive(), f"{way} shows the parents' gate, still running")
            return screen.shot(shot), pops

        path, pops = gate_opens("close button", lambda: screen.close_request(w), "kiosk-2-gate")
        keys = keypad(path)
        check(keys is not None, "the gate's keypad found on the screen")
        screen.key("alt+F4")
        time.sleep(1.0)
        check(run.count(" push ParentScreen") == 1, "Alt+F4 while the gate shows: still one gate")
        words = read_words(path, scratch)
        if keys and check(words is not None, "the gate's three words read off the screen"):
            wrong = [d for d in range(10) if d != words[0]][:3]
            for d in wrong:
                screen.click(keys[d])
                time.sleep(0.4)
            closed = wait_until(lambda: run.count(" pop") == pops + 1, 3)
            check(closed and run.alive(), f"wrong answer {wrong}: the gate closes, still playing")

        path, pops = gate_opens("Alt+F4", lambda: screen.key("alt+F4"), "kiosk-3-gate")
        screen.key("Escape")
        check(wait_until(lambda: run.count(" pop") == pops + 1, 3) and run.alive(),
              "Escape closes the gate, still playing")

        # The title screen's back key asks Stay / Quit first, drawn in the kiosk's own
        # window (nothing a child could minimise); Quit held opens the gate.
        gates, pops = run.count(" push ParentScreen"), run.count(" pop")
        screen.key("Escape")
        if check(wait_until(run.question_up, 3) and not run.dialogs(),
                 "Escape on the title screen shows the Stay / Quit question, no window of its own"):
            screen.shot("kiosk-5-question")
            active = screen.prop("-root", "_NET_ACTIVE_WINDOW").split()[-1]
            check(screen.fullscreen(w) and int(active, 16) == int(w, 16),
                  "the kiosk stays full screen and active with the question up")
            screen.hold(run.point(QUESTION_LEAVE), 2.0)
            opened = wait_until(lambda: run.count(" push ParentScreen") == gates + 1, 3)
            time.sleep(1.5)
            check(opened and run.count(" pop") == pops and run.alive(),
                  "Quit held shows the parents' gate, and it stays")
            screen.shot("kiosk-6-gate-after-question")
            screen.key("Escape")
            check(wait_until(lambda: run.count(" pop") == pops + 1, 3), "Escape closes it")

        path, pops = gate_opens("Ctrl+Q", lambda: screen.key("ctrl+q"), "kiosk-4-gate")
        keys, words = keypad(path), read_words(path, scratch)
        if check(keys is not None and words is not None, "keypad and words read"):
            for d in words:
                screen.click(keys[d])
                time.sleep(0.4)
            status, took = run.exit_status(5)
            check(status == 0, f"the right answer {words} quits: status {status}, "
                               f"{took:.2f} s after the last press")
            check(run.trace().rstrip().endswith("exit 0"), "the trace ends with exit 0")
    finally:
        run.stop()
        shutil.rmtree(scratch, ignore_errors=True)


def check_stop(screen, binary):
    print("the question and the stop signals")
    run = Run(screen, binary, ["--seconds", "120"], "stop")
    try:
        if not check(run.start(), "window and title screen appear"):
            return
        screen.close_request(run.window)
        shown = wait_until(run.question_up, 3)
        check(shown and not run.dialogs(),
              "the window manager's close request shows the question (stop-1-question.png), "
              "no window of its own")
        screen.shot("stop-1-question")
        screen.click(run.point(QUESTION_LEAVE))
        time.sleep(2.0)
        check(run.alive() and run.question_up(), "a quick click on Quit does not quit")
        run.proc.send_signal(signal.SIGTERM)
        status, took = run.exit_status(5)
        check(status == 0 and took < 2, f"SIGTERM with the question up: status {status} after "
                                        f"{took:.2f} s")
        check(run.trace().rstrip().endswith("exit 0"), "the trace ends with exit 0")
        check((run.data / "settings.txt").exists(), "the settings are on disk")
    finally:
        run.stop()
    run = Run(screen, binary, ["--seconds", "120"], "stop-background")
    try:
        if not check(run.start(), "window and title screen appear"):
            return
        screen.x("xdotool", "windowminimize", run.window)
        time.sleep(1.5)
        run.proc.send_signal(signal.SIGHUP)
        status, took = run.exit_status(5)
        check(status == 0 and took < 2, f"SIGHUP with the window minimised: status {status} "
                                        f"after {took:.2f} s")
    finally:
        run.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(ROOT / "build/default/main/pebblepark"))
    parser.add_argument("--out", help="folder for screenshots and traces (default: a new one)")
    parser.add_argument("only", nargs="*", help="fullscreen, popup, kiosk, stop (default: all)")
    a = parser.parse_args()
    unknown = set(a.only) - {"fullscreen", "popup", "kiosk", "stop"}
    if unknown:
        parser.error("unknown check: " + " ".join(sorted(unknown)))
    missing = [tool for tool in NEEDED if shutil.which(tool) is None]
    if missing:
        sys.exit("missing: " + " ".join(missing) + " (apt-get install xvfb openbox x11-utils "
                 "xdotool wmctrl imagemagick)")
    if not Path(a.binary).is_file():
        sys.exit(f"no program at {a.binary}")
    out = Path(a.out) if a.out else Path(tempfile.mkdtemp(prefix="pp-window-check-"))
    out.mkdir(parents=True, exist_ok=True)
    screen = Screen(out)
    t0 = time.monotonic()
    try:
        checks = {"fullscreen": check_fullscreen_and_window, "popup": check_popup_answers,
                  "kiosk": check_kiosk, "stop": check_stop}
        for name, run in checks.items():
            if not a.only or name in a.only:
                run(screen, a.binary)
    finally:
        screen.close()
    print(f"{passes} passed, {len(failures)} failed in {time.monotonic() - t0:.0f} s; "
          f"screenshots and traces in {out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
