#!/usr/bin/env bash
# Runs the program on this machine against the local back end (tests/backend/server.py):
#   1. sets the machine up and builds the release build (build/release);
#   2. starts the back end on port 18443 (state, CA and settings in build/run-backend);
#   3. starts the program with that back end's settings: on the user's display when DISPLAY is
#      set (X11 or XWayland), otherwise under a private Xvfb for OLVEX_RUN_SECONDS (default 20),
#      saving a screenshot of the screen each time a window of the program is shown into
#      artifacts/ (<time>-<window class>.png).
# Sample login: tenant demo.olvex.example, phone 13800138000, password Olvex#2024.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./scripts/setup.sh

build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
program="$build/bin/olvex-interact"

state="$root/build/run-backend"
mkdir -p "$state"
rm -f "$state/ready"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

python3 tests/backend/server.py --port 18443 --state-dir "$state" --ready-file "$state/ready" \
  --quiet --parent-pid $$ &
pids+=($!)
for _ in $(seq 300); do
  [ -s "$state/ready" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || { echo "run: the back end did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$state/ready" ] || { echo "run: the back end did not get ready" >&2; exit 1; }

export OLVEX_BUILD_SETTINGS="$state/settings.ini"
export QT_QPA_PLATFORM=xcb

if [ -n "${DISPLAY:-}" ]; then
  "$program"
  exit 0
fi

# No display: a private X server, and a screenshot whenever the program reports a shown window.
display=""
for n in $(seq 99 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "run: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display"

mkdir -p "$root/artifacts"
export OLVEX_REPORT_SHOWN=1
fifo="$state/stderr.fifo"
rm -f "$fifo"
mkfifo "$fifo"
"$program" 2>"$fifo" &
app=$!
pids=("$app" "${pids[@]}")
(
  while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    case "$line" in
      "olvex-shown "*)
        cls="${line#olvex-shown }"
        cls="${cls//[^A-Za-z0-9_]/_}"
        sleep 1  # let it paint
        shot="$root/artifacts/$(date +%H%M%S)-$cls.png"
        import -display "$display" -window root "$shot" && echo "run: screenshot $shot" >&2
        ;;
    esac
  done <"$fifo"
) &
reader=$!

seconds="${OLVEX_RUN_SECONDS:-20}"
for _ in $(seq $((seconds * 10))); do
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
