#!/usr/bin/env bash
# The one test command: sets the machine up, then builds and runs every test, one CMake preset
# (CMakePresets.json) a build:
#   1. release (a test build: it reads the back end's settings override): every test;
#   2. asan (AddressSanitizer + UndefinedBehaviorSanitizer): every test;
#   3. tsan (ThreadSanitizer): the tests labelled "tsan" (queues, log writer, IPC thread);
#   4. fuzz (clang libFuzzer): the fuzz targets, each for a bounded time (label "fuzz").
# Usage: scripts/test.sh [ctest arguments, e.g. -R log]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/setup.sh

jobs=${OLVEX_JOBS:-$(nproc)}  # OLVEX_JOBS caps the parallel jobs on a shared machine
for preset in release asan tsan fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== tests: build/$preset"
  ctest --preset "$preset" -j "$jobs" "$@"
done
