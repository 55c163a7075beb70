"""Run by bench/web_vs_desktop.sh with the site served, a headless Chromium listening for
the DevTools protocol and an X server for the desktop program. Prints medians."""

import json
import os
import re
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "web", "test"))
import cdp  # noqa: E402

FRAME_TIMES = re.compile(r"(\S+) ([\d.]+) ms mean, ([\d.]+) worst, (\d+) frames")
# The trace names the scenes the frame times are kept by (on both sides).
AUTOPLAY = ["--trace", "--seed", "1", "--autoplay", "--autoplay-views", "1"]


def per_scene(line):
    return {m.group(1): (float(m.group(2)), float(m.group(3)), int(m.group(4)))
            for m in FRAME_TIMES.finditer(line)}


def desktop(binary, work, args):
    """(ms from spawn to the first frame on screen, the frame-time line)."""
    # Without vsync a present does not wait for the screen (the frame time is work only).
    env = dict(os.environ, PEBBLEPARK_FRAME_TIMES="1", SDL_RENDER_VSYNC="0")
    started = time.monotonic()
    p = subprocess.Popen([binary, "--window", "1280x720", "--data-dir", work] + args,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    first, report = None, ""
    for line in p.stderr:
        if first is None and line.startswith("pebblepark: first frame"):
            first = (time.monotonic() - started) * 1000
        if line.startswith("pebblepark: frame time per scene"):
            report = line
    p.wait()
    return first, report


def browser(page, site, query, timeout):
    """(ms from navigation to the first frame, bytes before it, {scene: (mean, worst,
    frames)}), the frame times as the page keeps them once its run has ended."""
    page.open(site + "index.html?" + query)
    m = page.wait_for_console(r"^pebblepark: first frame (\d+) ms.*; (\d+) bytes", 30)
    page.wait_for_console(r"^\d+\.\d{3} exit ", timeout)
    stats = json.loads(page.evaluate("JSON.stringify(window.ppFrameStats || {})") or "{}")
    scenes = {name: (s["total"] / s["frames"], s["worst"], s["frames"])
              for name, s in stats.items() if name and s["frames"] > 30}
    return (int(m.group(1)) if m else None, int(m.group(2)) if m else None, scenes)


def main():
    port, site, binary, work, runs, seconds = sys.argv[1:7]
    runs, seconds = int(runs), int(seconds)
    page = cdp.Page(int(port))
    # A tab in the background gets few animation frames; this one is the one on show.
    page.call("Page.bringToFront", session=True)
    page.call("Network.enable", session=True)
    page.call("Network.setCacheDisabled", {"cacheDisabled": True}, session=True)

    desk_first, web_first, web_bytes = [], [], []
    for _ in range(runs):  # interleaved, so a busy spell on the machine hits both
        first, _ = desktop(binary, work, ["--seconds", "2"])
        desk_first.append(first)
        # Each page runs to its end, so no line of it comes after the next one opens.
        first, size, _ = browser(page, site, "trace&seconds=2", 30)
        web_first.append(first)
        web_bytes.append(size)
    print(f"first frame, median of {runs}: desktop {statistics.median(desk_first):.0f} ms "
          f"(runs {', '.join(f'{v:.0f}' for v in desk_first)}), browser "
          f"{statistics.median(web_first):.0f} ms (runs {', '.join(map(str, web_first))}); "
          f"ratio {statistics.median(web_first) / statistics.median(desk_first):.1f}")
    print(f"bytes downloaded before the first frame (no cache): {statistics.median(web_bytes)}")

    page.call("Network.setCacheDisabled", {"cacheDisabled": False}, session=True)
    args = AUTOPLAY + ["--seconds", str(seconds)]
    _, desk = desktop(binary, work, args)
    _, _, web = browser(page, site, f"trace&seed=1&autoplay&autoplay-views=1&seconds={seconds}",
                        seconds + 60)
    d, w = per_scene(desk), web
    print(f"frame time per scene, autoplay {seconds} s (mean ms, worst ms, frames):")
    print(f"  {'scene':14} {'desktop software':>26} {'browser':>26}")
    for scene in sorted(set(d) | set(w), key=lambda s: -w.get(s, (0,))[0]):
        show = lambda v: f"{v[0]:6.2f} {v[1]:6.1f} {v[2]:7d}" if v else f"{'-':>22}"
        print(f"  {scene:14} {show(d.get(scene)):>26} {show(w.get(scene)):>26}")


if __name__ == "__main__":
    main()
