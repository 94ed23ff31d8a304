#!/usr/bin/env bash
# Builds the picture-reader fuzzers with clang and runs each for a few seconds from the seed files.
# Usage: fuzz/run.sh BUILD_DIR [SECONDS]. Exits 77 (skipped) when clang++ or libFuzzer is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
seconds="${2:-5}"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped"
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "libFuzzer (libclang-rt) not found: fuzzing skipped"
  exit 77
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 2

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
for reader in tga psd; do
  corpus="$build/corpus-$reader"
  mkdir -p "$corpus"
  echo "Fuzzing the $reader reader for $seconds s"
  status=0
  "$build/${reader}_fuzz" "$corpus" "$here/seeds/$reader" -max_total_time="$seconds" -runs=2000000 \
    -max_len=8192 -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$reader-" -print_final_stats=1 \
    >"$build/$reader.log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_runs)' "$build/$reader.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$build/$reader.log"
    echo "The $reader fuzzer found a fault (exit $status); the input is in $build/artifacts"
    exit 1
  fi
done
