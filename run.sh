#!/usr/bin/env bash
# Installs what is missing, builds the optimised editor into build-run/ and starts it. Arguments go to the editor
# (the first one names a sculpt file to open).
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh

build=build-run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTEL_TESTS=OFF -DVORTEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/vortel4" "$@"
