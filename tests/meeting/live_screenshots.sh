#!/usr/bin/env bash
# Screenshots of the go-live window in the meeting toolbar (waiting, with its button, with the
# live badge) and of the stand-in console, at 100% and 200% scaling, under a private Xvfb.
#   tests/meeting/live_screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build/release, OUTPUT_DIR to artifacts/live (not committed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
out=${2:-$src/artifacts/live}
source "$src/tests/support/pictures.sh"
pictures_need "$build/bin/meeting_live_screens" "$build/bin/obs64/bin/64bit/OlvexLiveConsole"
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  pictures_run $((1400 * scale))x$((900 * scale)) $scale "$build/bin/meeting_live_screens" "$dir"
done
echo "screenshots: $out"
