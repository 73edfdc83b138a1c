#!/usr/bin/env bash
# The sanitizer build: everything built once more with clang under the address and
# undefined-behaviour sanitizers (no recovery), the whole test suite run in it, then
# each fuzz target (libFuzzer) for a short bounded time (scripts/fuzz.sh).
# Benchmarks are left out. BUILD_DIR defaults to build-san; JOBS as for build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SAN_BUILD_DIR:-build-san}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORMELIND_SANITIZE=ON -DORMELIND_FUZZ=ON -DORMELIND_BENCHMARKS=OFF
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"
# The real geodata checks read the data folder of this build too.
if ! bash tools/geodata_builder/make_data.sh "$BUILD_DIR"; then
  if [ "${CI:-}" = true ]; then exit 1; fi
  echo "sanitize: the real geodata could not be made; its checks will be skipped" >&2
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 1200
FUZZ_SECONDS=${FUZZ_SECONDS:-20} bash scripts/fuzz.sh "$BUILD_DIR"
