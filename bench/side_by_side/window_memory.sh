#!/bin/bash
# Resident and proportional memory of pebblepark playing itself in a window under Xvfb,
# sampled every STEP seconds for SECONDS seconds:
#
#   bench/side_by_side/window_memory.sh [SECONDS [STEP [PEBBLEPARK]]]
#
# prints "T RSS_MiB PSS_MiB" lines. Defaults: 1800 s, 30 s, build/default/main/pebblepark.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
seconds=${1:-1800}
step=${2:-30}
pebblepark=${3:-$repo/build/default/main/pebblepark}
work=$(mktemp -d /tmp/window-memory-XXXXXX)
display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x720x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display HOME=$work "$pebblepark" --autoplay --data-dir "$work" \
  --seconds $((seconds + step)) >"$work/out.log" 2>&1 &
pid=$!
for ((t = step; t <= seconds; t += step)); do
  sleep "$step"
  kill -0 "$pid" 2>/dev/null || { echo "pebblepark ended early" >&2; exit 1; }
  awk -v t="$t" '/^Rss:/ {r = $2} /^Pss:/ {p = $2} END {printf "%d %.0f %.0f\n", t, r / 1024, p / 1024}' \
    /proc/"$pid"/smaps_rollup
done
kill "$pid" 2>/dev/null || true
