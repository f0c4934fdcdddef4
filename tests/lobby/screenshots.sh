#!/usr/bin/env bash
# Screenshots of the tenant window, its history popup, both login tabs, the guest join window, and the class list
# (cards, overlays, empty and error pages, boxes), at 100% and 200% scaling, taken under a private Xvfb against the
# local back end.
#   tests/lobby/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build/release, OUTPUT_DIR to artifacts/lobby (not committed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
out=${2:-$src/artifacts/lobby}
source "$src/tests/support/pictures.sh"
pictures_need "$build/bin/lobby_screens" "$build/bin/lobby_meeting_list_screens"
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  pictures_run 1920x1200 $scale "$build/bin/lobby_screens" "$dir"
  # The class list is 1100x700 at 100%: at 200% it needs the larger screen.
  pictures_run 2400x1600 $scale "$build/bin/lobby_meeting_list_screens" "$dir"
done
echo "screenshots: $out"
