#!/usr/bin/env bash
# Screenshots of the chat over a meeting window (history with faces and a wrapped message, the
# emoji panel, the copy menu) at 100% and 200% scaling, under a private Xvfb.
#   tests/chat/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR defaults to build/release, OUTPUT_DIR to artifacts/chat (not committed).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build/release}
out=${2:-$src/artifacts/chat}
program=$build/bin/chat_screens
if [[ ! -x $program ]]; then
  echo "screenshots: $program is missing; build it with: ninja -C $build chat_screens" >&2
  exit 1
fi
mkdir -p "$out"
for scale in 1 2; do
  dir=$out/scale$scale
  mkdir -p "$dir"
  xvfb-run -a -s "-screen 0 2400x1600x24 -nolisten tcp" \
    env QT_QPA_PLATFORM=xcb OLVEX_SOURCE_DIR="$src" LC_ALL=zh_CN.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
    QT_SCALE_FACTOR=$scale "$program" "$dir"
done
echo "screenshots: $out"
