#!/usr/bin/env bash
# Runs every benchmark and prints one table (figure, ours, reference, ratio median and min-max,
# goal, met): sets the machine up, builds the release build (build/release) when needed, then
# bench/run_all.py. A goal not met is a line of the table; the exit status is 1 only when a
# check fails (a second window mapped at start-up) or a benchmark cannot run.
# OLVEX_JOBS caps the build's parallel jobs; OLVEX_BENCH_PAIRS sets the pairs per figure (11).
# Arguments go to run_all.py: `bench/run.sh --only log --only start-up` runs only those.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/setup.sh

# The test command's release build (CMakePresets.json): it reads the back end's settings file.
cmake --preset release >/dev/null
cmake --build --preset release -j "${OLVEX_JOBS:-$(nproc)}"
exec timeout 1500 python3 "$root/bench/run_all.py" "$root/build/release" "$@"
