#!/usr/bin/env bash
# Start to first frame of the Windows program under Wine beside the Linux program, on this
# machine (bench/README.md, "windows_first_frame"). Each is run N times (default 5) and
# the median printed:
#   headless  the wall time of a run of one frame (`--headless --seconds 0.001`: start-up,
#             the assets' check, the launch frame, the exit), from the command's start
#   window    with SDL's offscreen video driver (no display): the time from the program's
#             start to its first frame drawn (PEBBLEPARK_FRAME_TIMES), and the command's
#             wall time for a run of 0.05 s
# Needs build/default/main/pebblepark and tools/windows.sh's build; Wine runs in the prefix
# tests/windows/run.sh made (build/windows-test/prefix), or a fresh one.
#   bench/windows_first_frame.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
linux=$PWD/build/default/main/pebblepark
app=$PWD/build/windows/"Pebble Park"/pebblepark.exe
[ -x "$linux" ] && [ -f "$app" ] || { echo "build the default preset and run tools/windows.sh first" >&2; exit 1; }
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows-test/prefix} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
/usr/lib/wine/wine64 "$app" --version >/dev/null  # the prefix and wineserver are up

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
first_frame_ms() {
  PEBBLEPARK_FRAME_TIMES=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$@" 2>&1 >/dev/null |
    sed -n 's/.*first frame \([0-9]*\) ms after the program started.*/\1/p'
}
measure() {
  local name=$1; shift
  local headless=() window=() first=() i
  for ((i = 0; i < runs; i++)); do
    headless+=("$(wall_ms "$@" --headless --seconds 0.001)")
    first+=("$(first_frame_ms "$@" --seconds 0.05)")
    window+=("$(PEBBLEPARK_FRAME_TIMES=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy wall_ms "$@" --seconds 0.05)")
  done
  printf '%-8s headless run of one frame %5s ms | window: first frame %4s ms after the start, run of 0.05 s %5s ms\n' \
    "$name" "$(printf '%s\n' "${headless[@]}" | median)" "$(printf '%s\n' "${first[@]}" | median)" \
    "$(printf '%s\n' "${window[@]}" | median)"
}
echo "medians of $runs runs"
measure Linux "$linux"
measure Wine /usr/lib/wine/wine64 "$app"
