#!/bin/bash
# Each scene beside its floor, under Xvfb. For every scene (the title, the picker, each
# game, and an autoplay run) Pebble Park runs in a window of WIDTHxHEIGHT and, from
# SETTLE s after the scene arrived, for MEASURE s, its CPU (% of one core) and the X
# server's are sampled, while the program logs every frame it shows (the pixels sent, in
# how many rectangles, and how many of them changed: PEBBLEPARK_PRESENTED). Then the
# floor program (floor.c) runs as long on a fresh screen: as many frames a second,
# blending as many pixels as changed and sending as many in as many boxes; its CPU and the
# X server's are sampled the same way. A scene that shows no frame at all in those seconds
# is put beside the idle floor instead (idle_floor.c: a window woken IDLE_RATE times a
# second, 60 as the program's loop, that reads its X events and draws nothing); its row
# says "idle". A scene that shows frames on fewer than FEW_FPS of its loop's 60 wakes a
# second (the train: 7) is put beside both floors at once: floor.c for the frames it
# shows, idle_floor.c for the rest of the loop's wakes (60 - frames/s), their CPU summed;
# its row says "+idle". Other rows are as before. Runs are interleaved, RUNS of each; the table has medians with min-max,
# and the scene's CPU over the floor's. CPU time is the scheduler's own count for every
# thread (/proc/PID/task/*/schedstat, nanoseconds), not the 10 ms clock ticks.
#
#   bench/side_by_side/scenes.sh [--runs N] [--size WxH] [--only a,b] [--settle S]
#                                [--measure S] [PEBBLEPARK]
#
# Scene names: title, picker, game1 ... game11, autoplay. Installs Xvfb and the X
# headers with apt-get when run as root.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=5
size=1280x720
only=title,picker,game1,game2,game3,game4,game5,game6,game7,game8,game9,game10,game11,autoplay
settle=3
measure=10
pebblepark="$repo/build/default/main/pebblepark"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --measure) measure=$2; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) pebblepark=$1; shift ;;
  esac
done
width=${size%x*}
height=${size#*x}

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v cc >/dev/null || need+=(gcc)
[ -f /usr/include/X11/extensions/XShm.h ] || need+=(libxext-dev libx11-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then echo "missing: ${need[*]} (apt-get install them)" >&2; exit 1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}" >&2
fi

work=$(mktemp -d /tmp/scenes-XXXXXX)
cc -O2 -o "$work/floor" "$here/floor.c" -lX11 -lXext -lm
cc -O2 -o "$work/idle_floor" "$here/idle_floor.c" -lX11 -lm
idle_rate=60  # the program's loop: a frame every 1/60 s, shown or not
few_fps=${FEW_FPS:-30}  # below this many frames a second, the loop's other wakes are added
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The title's Play button, then icon K of the picker; script points are design points
# (the picker's layer is squeezed 0.8 about x = 512).
icons=(0 "116 120" "398 110" "711 110" "953 171" "940 415" "633 438" "318 442" "67 554"
       "252 686" "523 685" "820 659")
arrival() {  # NAME: seconds from launch at which the scene shows (the loading screens' 3 s)
  case "$1" in
    title) echo 3 ;;
    picker) echo 9.6 ;;
    autoplay) echo 6 ;;
    game*) echo 15.9 ;;
  esac
}
script_for() {  # NAME FILE
  : >"$2"
  case "$1" in
    picker) echo "6 tap 836 150" >"$2" ;;
    game*)
      local k=${1#game} x y
      read -r x y <<<"${icons[$k]}"
      printf '6 tap 836 150\n12.5 tap %s %s\n' "$(awk -v x="$x" 'BEGIN { print 512 + (x - 512) * 0.8 }')" "$y" >"$2"
      ;;
  esac
}

# Nanoseconds of CPU the threads of the processes (PID or PID,PID) have run so far.
cpu_ns() {
  local files=() p
  for p in ${1//,/ }; do files+=(/proc/"$p"/task/*/schedstat); done
  cat "${files[@]}" 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}
# Xvfb picks a free display number itself (-displayfd), so chains of this script run side
# by side never share or kill one another's screen.
start_x() {
  local n=
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    n=$(head -n 1 "$work/display")
    [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
  [ -n "$n" ] || { echo "scenes.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$n
  sleep 0.3
}
stop_x() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; xvfb=; }
# PID START: sleeps until START s after the epoch second given, samples MEASURE s of the
# process's and the X server's CPU, prints "app% x%".
sample() {
  local pid=$1 from=$2
  local rest
  rest=$(awk -v f="$from" -v n="$(date +%s.%N)" 'BEGIN { r = f - n; print (r > 0 ? r : 0) }')
  sleep "$rest"
  local a0 x0 c0 a1 x1 c1
  a0=$(cpu_ns "$pid"); x0=$(cpu_ns "$xvfb"); c0=$(date +%s.%N)
  sleep "$measure"
  a1=$(cpu_ns "$pid"); x1=$(cpu_ns "$xvfb"); c1=$(date +%s.%N)
  awk -v a0="$a0" -v a1="$a1" -v x0="$x0" -v x1="$x1" -v c0="$c0" -v c1="$c1" \
    'BEGIN { s = c1 - c0; printf "%.3f %.3f\n", 100 * (a1 - a0) / 1e9 / s, 100 * (x1 - x0) / 1e9 / s }'
}

results="$work/results.txt"
for run in $(seq "$runs"); do
  for name in ${only//,/ }; do
    home="$work/$name-$run"
    mkdir -p "$home"
    script_for "$name" "$home/script.txt"
    args=(--window "$size" --data-dir "$home" --seconds 9999)
    [ -s "$home/script.txt" ] && args+=(--script "$home/script.txt")
    [ "$name" = autoplay ] && args+=(--autoplay)
    from=$(awk -v a="$(arrival "$name")" -v s="$settle" 'BEGIN { print a + s }')
    start_x
    launched=$(date +%s.%N)
    # Changed pixels are counted on every tenth frame only (the count's own cost is charged
    # to the program measured); a program that does not know PEBBLEPARK_PRESENTED_EVERY
    # counts every frame, and both read the same below.
    env HOME="$home" PEBBLEPARK_PRESENTED="$home/presented.txt" \
      PEBBLEPARK_PRESENTED_EVERY="${PEBBLEPARK_PRESENTED_EVERY:-10}" "$pebblepark" "${args[@]}" \
      >"$home/out.log" 2>&1 &
    pid=$!
    read -r app xapp < <(sample "$pid" "$(awk -v l="$launched" -v f="$from" 'BEGIN { printf "%.3f", l + f }')")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stop_x
    # What the scene sent over the sampled seconds: frames a second, pixels changed and
    # sent a frame, rectangles a frame.
    read -r fps changed sent rects < <(awk -v f="$from" -v m="$measure" \
      '$1 >= f && $1 < f + m { n++; sent += $2; rects += $3; if ($4 >= 0) { counted++; changed += $4 } }
       END { if (n == 0) { print 0, 0, 0, 1; exit }
             printf "%.2f %d %d %d\n", n / m, (counted ? changed / counted : 0), sent / n, (rects / n < 1 ? 1 : rects / n + 0.5) }' \
      "$home/presented.txt")
    idle=0
    awk -v f="$fps" 'BEGIN { exit !(f > 0) }' || idle=1
    few=0
    [ "$idle" = 0 ] && awk -v f="$fps" -v m="$few_fps" 'BEGIN { exit !(f < m) }' && few=1
    start_x
    launched=$(date +%s.%N)
    if [ "$idle" = 1 ]; then
      "$work/idle_floor" "$width" "$height" "$idle_rate" $((measure + 3)) &
    else
      "$work/floor" "$width" "$height" "$changed" "$sent" "$rects" "$fps" $((measure + 3)) &
    fi
    fpid=$!
    if [ "$few" = 1 ]; then
      "$work/idle_floor" "$width" "$height" "$(awk -v r="$idle_rate" -v f="$fps" 'BEGIN { print r - f }')" \
        $((measure + 3)) &
      fpid="$fpid,$!"
    fi
    read -r floor_cpu floor_x < <(sample "$fpid" "$(awk -v l="$launched" 'BEGIN { printf "%.3f", l + 1.5 }')")
    kill ${fpid//,/ } 2>/dev/null || true
    wait ${fpid//,/ } 2>/dev/null || true
    stop_x
    kind=
    [ "$idle" = 1 ] && kind="idle "
    [ "$few" = 1 ] && kind="+idle "
    echo "$name run $run: app $app% X $xapp% | ${kind}floor $floor_cpu% X $floor_x% | $fps frames/s, $changed changed, $sent sent, $rects boxes" >&2
    echo "$name $app $xapp $floor_cpu $floor_x $fps $changed $sent $idle $few" >>"$results"
  done
done

echo
echo "Xvfb ${width}x${height}, $runs interleaved runs, medians (min-max); from ${settle} s after each scene arrived, ${measure} s."
echo
python3 - "$results" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, *v = line.split()
    rows.setdefault(name, []).append([float(x) for x in v])
def cell(values, fmt="{:.2f}"):
    return (fmt + " (" + fmt + "–" + fmt + ")").format(statistics.median(values), min(values), max(values))
print("| scene | CPU (% of a core) | floor CPU | scene / floor | X server | X server, floor | frames/s | changed px/frame | sent px/frame |")
print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
for name, runs in rows.items():
    c = list(zip(*runs))
    ratios = [a / f for a, f in zip(c[0], c[2]) if f > 0]
    idles = sum(1 for r in runs if r[7])
    idle = "" if not idles else " (idle)" if idles == len(runs) else " (idle in {} of {})".format(idles, len(runs))
    fews = sum(1 for r in runs if len(r) > 8 and r[8])
    if fews:
        idle += " (+idle)" if fews == len(runs) else " (+idle in {} of {})".format(fews, len(runs))
    print("| {} | {} | {}{} | {} | {} | {} | {:.0f} | {:.0f} | {:.0f} |".format(
        name, cell(c[0]), cell(c[2]), idle, cell(ratios, "{:.1f}") + "×" if ratios else "–",
        cell(c[1]), cell(c[3]), statistics.median(c[4]), statistics.median(c[5]),
        statistics.median(c[6])))
PY
