#!/usr/bin/env bash
# Builds the reader fuzzers with clang and runs each for a fixed number of inputs from the seed files.
# Usage: fuzz/run.sh BUILD_DIR [RUNS] [TARGET...]
#   RUNS     inputs per target (default 2000): a count, not a time, so a slow machine cannot make a test flaky.
#   TARGET   names without "_fuzz" (default all): tga psd obj xml lathe settings sculpt_tga sculpt_png sculpt_jpg
#            sculpt_bmp sculpt_psd sculpt_gif.
#   FUZZ_SECONDS  optional limit of each target's wall time for long runs by hand (e.g. RUNS=10000000).
# Exits 77 (skipped) when clang++ or libFuzzer is missing; 1 with the input kept in BUILD_DIR/artifacts on a finding.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
runs="${2:-2000}"
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(tga psd obj xml lathe settings sculpt_tga sculpt_png sculpt_jpg sculpt_bmp sculpt_psd sculpt_gif)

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

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:malloc_context_size=2"
mkdir -p "$build/artifacts"
limit=()
[ -z "${FUZZ_SECONDS:-}" ] || limit=(-max_total_time="$FUZZ_SECONDS")
for target in "${targets[@]}"; do
  # The sculpt-map fuzzers start from our sculpt maps and from the picture readers' own seeds of that kind.
  seeds=("$here/seeds/${target//_/-}")
  case "$target" in
    sculpt_tga) seeds+=("$here/seeds/tga") ;;
    sculpt_psd) seeds+=("$here/seeds/psd") ;;
  esac
  # A sculpt map is read only in the shapes of 1024 cells: at 2 pixels a cell, 4096 pixels.
  length=8192
  case "$target" in sculpt_*) length=20000 ;; esac
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  echo "Fuzzing the $target reader for $runs inputs"
  status=0
  "$build/${target}_fuzz" "$corpus" "${seeds[@]}" -runs="$runs" "${limit[@]}" -max_len="$length" -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 >"$build/$target.log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_runs)' "$build/$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$build/$target.log"
    echo "The $target fuzzer found a fault (exit $status); the input is in $build/artifacts"
    exit 1
  fi
done
