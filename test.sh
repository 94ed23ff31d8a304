#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORTEL_SANITIZE=ON -DVORTEL_TESTS=ON -DVORTEL_BENCH=ON \
  -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# GUI tests need a real X server with OpenGL (Mesa); the rest run offscreen.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"

