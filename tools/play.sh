#!/usr/bin/env bash
# Installs what is missing for the program alone, builds it (no tests, benchmarks or
# JNI suite), and plays. Extra arguments go to the program (see
# docs/flags-and-scripts.md; --help lists the flags).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh --play
cmake --preset default -DPP_BUILD_TESTS=OFF -DPP_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default -j"$(nproc)" --target pebblepark
exec ./build/default/main/pebblepark "$@"
