#!/usr/bin/env bash
# The web build beside the desktop program, measured in one run on this machine
# (bench/README.md, "web_vs_desktop"): time from launch to the first frame, bytes a first
# visit downloads before it, and the frame time of every game autoplay reaches, in
# headless Chromium and in the desktop program on its software renderer (under Xvfb).
#   bench/web_vs_desktop.sh [runs] [autoplay seconds]    (defaults: 5 runs, 150 s)
# Needs build/default/main/pebblepark (the default preset) and build/web/ (tools/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-5}
seconds=${2:-150}
[ -x build/default/main/pebblepark ] || { echo "build the default preset first" >&2; exit 1; }
[ -f build/web/index.html ] || { echo "run tools/web.sh first" >&2; exit 1; }
source web/test/browser_env.sh
install_missing chromium xvfb

site_port=$(free_port)
chrome_port=$(free_port)
python3 -m http.server "$site_port" --bind 127.0.0.1 --directory build/web >"$work/http.log" 2>&1 &
pids+=($!)
start_chromium "$chrome_port" --autoplay-policy=no-user-gesture-required
# The desktop program's window: an X server of the same size, the software renderer.
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  python3 "$root/bench/web_vs_desktop.py" "$chrome_port" "http://127.0.0.1:$site_port/" \
  "$root/build/default/main/pebblepark" "$work" "$runs" "$seconds"
