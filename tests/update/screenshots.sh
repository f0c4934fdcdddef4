#!/usr/bin/env bash
# Screenshots of the update window (offered, forced, downloading) at 100% and 200% scaling,
# taken under a private Xvfb against the local back end.
#   tests/update/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build/release, OUTPUT_DIR to artifacts/update (not committed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
out=${2:-$src/artifacts/update}
program=$build/bin/update_screens
if [[ ! -x $program ]]; then
  echo "screenshots: $program is missing; build it with: ninja -C $build update_screens" >&2
  exit 1
fi
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
    env QT_QPA_PLATFORM=xcb OLVEX_SOURCE_DIR="$src" QT_SCALE_FACTOR=$scale ASAN_OPTIONS=detect_leaks=0 "$program" "$dir"
done
echo "screenshots: $out"
