#!/usr/bin/env bash
# Installs what is missing, builds, and plays. Extra arguments go to the program
# (see "The pebblepark program" in README.md; --help lists the flags).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target pebblepark
exec ./build/default/main/pebblepark "$@"
