#!/usr/bin/env bash
# The one test command: sets the machine up, then builds and runs every test
#   1. release build: every test;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build: every test;
#   3. ThreadSanitizer build: the tests labelled "tsan" (queues, log writer, IPC thread);
#   4. clang libFuzzer build: the fuzz targets, each for a bounded time (label "fuzz").
# Usage: scripts/test.sh [ctest arguments, e.g. -R log]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/setup.sh

jobs=${OLVEX_JOBS:-$(nproc)}  # OLVEX_JOBS caps the parallel jobs on a shared machine
build() {  # name, cmake options...
  local dir="build/$1"; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
run() {  # name, ctest options...
  local dir="build/$1"; shift
  echo "=== tests: $dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

build release -DCMAKE_BUILD_TYPE=Release -DOLVEX_SETTINGS_OVERRIDE=ON  # a test build: reads the back end's settings
run release -LE fuzz "$@"

build asan -DCMAKE_BUILD_TYPE=Debug -DOLVEX_SANITIZE=address,undefined -DOLVEX_BENCH=OFF
run asan -LE 'fuzz|nosan' "$@"

build tsan -DCMAKE_BUILD_TYPE=Debug -DOLVEX_SANITIZE=thread -DOLVEX_BENCH=OFF
run tsan -L tsan "$@"

build fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DOLVEX_FUZZ=ON -DOLVEX_BENCH=OFF
run fuzz -L fuzz "$@"
