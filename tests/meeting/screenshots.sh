#!/usr/bin/env bash
# Screenshots of a class in the meeting SDK stand-in's meeting with the overlays in place (the
# host's meeting windowed and full screen, the class list after it, a guest's meeting), at 100%
# and 200% scaling, taken under a private Xvfb against the local back end.
#   tests/meeting/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build/release, OUTPUT_DIR to artifacts/meeting (not committed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
out=${2:-$src/artifacts/meeting}
source "$src/tests/support/pictures.sh"
pictures_need "$build/bin/meeting_screens"
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  # 1600x1000 logical pixels at either scale: room for the meeting window (960x640).
  pictures_run $((1600 * scale))x$((1000 * scale)) $scale "$build/bin/meeting_screens" "$dir"
done
echo "screenshots: $out"
