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
program=$build/bin/lobby_screens
if [[ ! -x $program ]]; then
  echo "screenshots: $program is missing; build it with: ninja -C $build lobby_screens" >&2
  exit 1
fi
mkdir -p "$out"
# No keyring and no session bus: the run must not touch the user's own.
common=(env QT_QPA_PLATFORM=xcb OLVEX_SOURCE_DIR="$src" OLVEX_KEYRING=none
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/olvex-bus ASAN_OPTIONS=detect_leaks=0)
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
    "${common[@]}" QT_SCALE_FACTOR=$scale "$program" "$dir"
  # The class list is 1100x700 at 100%: at 200% it needs the larger screen.
  xvfb-run -a -s "-screen 0 2400x1600x24 -nolisten tcp" \
    "${common[@]}" QT_SCALE_FACTOR=$scale "$build/bin/lobby_meeting_list_screens" "$dir"
done
echo "screenshots: $out"
