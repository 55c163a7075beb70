#!/usr/bin/env bash
# Installs what is missing, builds, and plays. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target engine_example
exec ./build/default/examples/engine_example "$@"
