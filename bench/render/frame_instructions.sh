#!/bin/bash
# Instructions per frame of BM_EngineFrame/1000 and BM_RawFrame/1000, counted side by
# side in one run under callgrind, and their ratio. A frame's count is the inclusive
# cost of the calls the timed loop makes (the engine: Director::tick, Director::buildFrame
# and RenderQueue::submit; the raw loop: bench::rawFrame) divided by how many it made,
# so the benchmark's own set-up is left out. Instruction counts do not wander with the
# machine's load as times do.
#
#   bench/render/frame_instructions.sh [BENCH_RENDER] [MIN_TIME]
#
# BENCH_RENDER defaults to build/default/bench/bench_render, MIN_TIME (the benchmark's
# --benchmark_min_time under valgrind) to 0.05, as in the README: the raw frame costs
# a little more the longer it runs (fmod of a growing time), so a short run gives the
# lowest raw frame and so the least flattering ratio.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
bench=${1:-$repo/build/default/bench/bench_render}
min_time=${2:-0.05}
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark program at $bench" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg" --compress-pos=no --dump-instr=no \
  "$bench" --benchmark_filter='BM_(Engine|Raw)Frame/1000' --benchmark_min_time="$min_time" \
  >"$out/log" 2>&1 || { cat "$out/log" >&2; exit 1; }

# Sums calls and inclusive cost of every call edge from a caller (a name containing
# the given text) to the given callees. Callgrind names a function in full once and by
# its number after that.
awk '
  function name(tok,   id, rest) {
    if (match(tok, /^\([0-9]+\)/)) {
      id = substr(tok, 2, RLENGTH - 2)
      rest = substr(tok, RLENGTH + 2)
      if (rest != "") names[id] = rest
      return names[id]
    }
    return tok
  }
  /^fn=/  { fn = name(substr($0, 4)); next }
  /^cfn=/ { cfn = name(substr($0, 5)); next }
  /^calls=/ { split(substr($0, 7), c, " "); pending = c[1]; next }
  pending != "" {
    key = ""
    if (index(fn, "BM_EngineFrame") && (index(cfn, "eng::Director::tick(") == 1 ||
        index(cfn, "eng::Director::buildFrame(") == 1 || index(cfn, "eng::RenderQueue::submit(") == 1))
      key = cfn
    if (index(fn, "BM_RawFrame") && index(cfn, "bench::rawFrame(") == 1) key = cfn
    if (key != "") { calls[key] += pending; cost[key] += $2 }
    pending = ""
  }
  END {
    for (k in calls) {
      per = cost[k] / calls[k]
      split(k, short, "(")
      printf "%-28s %8d calls %10.0f instructions a call\n", short[1], calls[k], per
      if (index(k, "bench::") == 1) raw += per; else engine += per
    }
    if (raw == 0 || engine == 0) { print "no frames counted" > "/dev/stderr"; exit 1 }
    printf "engine frame %.0f, raw frame %.0f instructions: %.2fx\n", engine, raw, engine / raw
  }
' "$out/cg"
