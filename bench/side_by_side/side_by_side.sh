#!/bin/bash
# Side by side under Xvfb: Pebble Park Playtime and three children's apps from Debian
# (GCompris, pysiogame, Tux Paint), each started fresh RUNS times in a window of
# WIDTHxHEIGHT. Per run: window mapped and first non-black frame (seconds from the
# launch), CPU over MEASURE s on the first menu (% of one core, the whole process tree),
# then resident and proportional memory of the tree. Prints medians with min-max as a
# Markdown table.
#
#   bench/side_by_side/side_by_side.sh [--runs N] [--size WxH] [--only NAMES] [PEBBLEPARK]
#
# PEBBLEPARK defaults to build/default/main/pebblepark. --only takes a comma-separated
# subset of: pebblepark,gcompris,pysiogame,tuxpaint. Installs what it needs with apt-get
# when run as root (the peers are never needed by the build or the tests). The app under
# test gets PEBBLEPARK_ENV (e.g. "SDL_RENDER_DRIVER=opengl") added to its environment and
# PEBBLEPARK_ARGS (e.g. "--script background.txt") to its command line.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=5
size=1280x720
only=pebblepark,gcompris,pysiogame,tuxpaint
settle=6      # seconds from launch before measuring: past our loading screen and every splash
measure=10    # seconds of CPU sampling
pebblepark="$repo/build/default/main/pebblepark"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) pebblepark=$1; shift ;;
  esac
done
width=${size%x*}
height=${size#*x}

need=()
for tool in Xvfb:xvfb xdotool:xdotool; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
[[ $only == *gcompris* && ! -x /usr/games/gcompris-qt ]] && need+=(gcompris-qt)
[[ $only == *pysiogame* && ! -x /usr/games/pysiogame ]] && need+=(pysiogame)
[[ $only == *tuxpaint* ]] && ! command -v tuxpaint >/dev/null && need+=(tuxpaint)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then echo "missing: ${need[*]} (apt-get install them)" >&2; exit 1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" >&2
fi

work=$(mktemp -d /tmp/side-by-side-XXXXXX)
probe="$work/first_frame_probe"
cc -O2 -o "$probe" "$here/first_frame_probe.c" -lX11

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 "${width}x${height}x24" -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  [ -s "$work/probe.log" ] && cat "$work/probe.log" >&2
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

# The peers run with Debian's own interpreters, not a developer's PATH.
peer_path=/usr/local/bin:/usr/bin:/bin:/usr/games

tree_pids() {  # the process and all its descendants
  local all=("$1") frontier=("$1") next
  while [ ${#frontier[@]} -gt 0 ]; do
    next=()
    for p in "${frontier[@]}"; do
      for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do next+=("$c"); done
    done
    all+=("${next[@]}")
    frontier=("${next[@]}")
  done
  echo "${all[@]}"
}
cpu_ticks() {  # utime + stime of the tree, in clock ticks
  local sum=0
  for p in $(tree_pids "$1"); do
    read -r -a f < <(sed 's/.*) //' /proc/"$p"/stat 2>/dev/null) || continue
    sum=$((sum + f[11] + f[12]))
  done
  echo "$sum"
}
memory_kib() {  # "RSS PSS" of the tree in KiB
  local rss=0 pss=0
  for p in $(tree_pids "$1"); do
    while read -r key value _; do
      case "$key" in
        Rss:) rss=$((rss + value)) ;;
        Pss:) pss=$((pss + value)) ;;
      esac
    done < <(cat /proc/"$p"/smaps_rollup 2>/dev/null)
  done
  echo "$rss $pss"
}

launch() {  # NAME HOME: starts the app in the background, prints its pid
  local name=$1 home=$2
  case "$name" in
    pebblepark)
      env HOME="$home" ${PEBBLEPARK_ENV:-} "$pebblepark" --window "$size" --data-dir "$home" ${PEBBLEPARK_ARGS:-} \
        >"$home/out.log" 2>&1 &
      ;;
    gcompris)
      env HOME="$home" PATH=$peer_path /usr/games/gcompris-qt >"$home/out.log" 2>&1 &
      ;;
    pysiogame)
      env HOME="$home" PATH=$peer_path /usr/games/pysiogame >"$home/out.log" 2>&1 &
      ;;
    tuxpaint)
      env HOME="$home" PATH=$peer_path tuxpaint --windowed "--${size}" >"$home/out.log" 2>&1 &
      ;;
  esac
  echo $!
}

hz=$(getconf CLK_TCK)
results="$work/results.txt"
for name in ${only//,/ }; do
  for run in $(seq "$runs"); do
    home="$work/$name-$run"
    mkdir -p "$home"
    "$probe" --clear 10 || echo "warning: the screen is not clear before $name run $run" >&2
    start=$(date +%s.%N)
    "$probe" "$start" 20 >"$home/probe.txt" 2>>"$work/probe.log" &
    probe_pid=$!
    pid=$(launch "$name" "$home")
    wait "$probe_pid" || true
    mapped=$(awk '/^mapped/ {print $2}' "$home/probe.txt")
    frame=$(awk '/^frame/ {print $2}' "$home/probe.txt")
    mapped=${mapped:--1}  # the probe could not watch this run
    frame=${frame:--1}
    now=$(date +%s.%N)
    rest=$(awk -v s="$start" -v n="$now" -v w="$settle" 'BEGIN { r = s + w - n; print (r > 0 ? r : 0) }')
    sleep "$rest"
    t0=$(cpu_ticks "$pid")
    c0=$(date +%s.%N)
    sleep "$measure"
    t1=$(cpu_ticks "$pid")
    c1=$(date +%s.%N)
    read -r rss pss < <(memory_kib "$pid")
    cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$c0" -v e="$c1" \
      'BEGIN { printf "%.1f", 100 * (b - a) / hz / (e - s) }')
    alive=yes
    kill -0 "$pid" 2>/dev/null || alive=no
    for p in $(tree_pids "$pid"); do kill "$p" 2>/dev/null || true; done
    sleep 0.5
    for p in $(tree_pids "$pid"); do kill -9 "$p" 2>/dev/null || true; done
    wait "$pid" 2>/dev/null || true
    echo "$name $run mapped=$mapped frame=$frame cpu=$cpu rss=$((rss / 1024)) pss=$((pss / 1024)) alive=$alive" >&2
    echo "$name $mapped $frame $cpu $rss $pss" >>"$results"
  done
done

echo
echo "Xvfb ${width}x${height}, $runs runs each, medians (min-max); CPU over ${measure} s from ${settle} s after launch."
echo
python3 - "$results" <<'EOF'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, *values = line.split()
    rows.setdefault(name, []).append([float(v) for v in values])
def cell(values, scale=1.0, fmt="{:.2f}"):
    values = [v * scale for v in values if v >= 0]
    if not values:
        return "never"
    return (fmt + " (" + fmt + "–" + fmt + ")").format(statistics.median(values), min(values), max(values))
print("| app | window mapped (s) | first frame (s) | CPU (% of a core) | RSS (MiB) | PSS (MiB) |")
print("| --- | --- | --- | --- | --- | --- |")
for name, runs in rows.items():
    col = list(zip(*runs))
    print("| {} | {} | {} | {} | {} | {} |".format(
        name, cell(col[0]), cell(col[1]), cell(col[2], fmt="{:.1f}"),
        cell(col[3], 1 / 1024, "{:.0f}"), cell(col[4], 1 / 1024, "{:.0f}")))
EOF
