#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset default -DPP_WERROR=ON >/dev/null
cmake --build --preset default -j"$(nproc)"
ctest --preset default
