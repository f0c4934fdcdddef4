#!/usr/bin/env bash
# Runs the program on this machine against the local back end (tests/backend/server.py):
#   1. sets the machine up and builds the release build (build/release), as a developer build
#      that reads the back end's settings file (OLVEX_SETTINGS_OVERRIDE=ON);
#   2. starts the back end on port 18443 (state, CA and settings in build/run-backend) and the
#      IM message broker (Mosquitto) on 127.0.0.1:18883, the IM SDK's default, whose credentials
#      are the signatures that back end issues (tests/backend/broker.py, same state folder); the
#      back end follows the broker's groups, so what is said in a class is its chat history;
#   3. starts the program with that back end's settings and a profile of its own
#      (build/run-profile: settings, logs, pictures and a keyring, so a run never touches the
#      user's files and never stops at a keyring prompt): on the user's display when DISPLAY is
#      set (X11 or XWayland), otherwise under a private Xvfb for OLVEX_RUN_SECONDS (default 20),
#      saving a screenshot of the screen each time a window of the program is shown into
#      artifacts/ (<time>-<window class>.png).
# OLVEX_RUN_FRESH=1 starts again from the first-run state (the profile is deleted first).
# The back end offers its update (the Debian package of build/package when scripts/package.sh
# has made one, else its test installer); OLVEX_RUN_UPDATE=0 counts the program as up to date.
# Sample login: tenant demo.olvex.example, phone 13800138000, password Olvex#2024, SMS code 246810.
# OLVEX_RUN_SECOND=1 (or --second) starts a second copy beside a run that is going: one user runs
# one copy, so it has a profile of its own (build/run-profile-2), its own runtime folder and
# keyring, and its own Xvfb without a display (screenshots artifacts/second-<time>-...); it uses
# that run's back end and broker and starts neither. Log in there as another user of the same
# tenant, e.g. phone 14512345678, password 课堂2024, to chat in the same class.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
second="${OLVEX_RUN_SECOND:-0}"
[ "${1:-}" != --second ] || second=1
./scripts/setup.sh

build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOLVEX_SETTINGS_OVERRIDE=ON >/dev/null
cmake --build "$build" -j "${OLVEX_JOBS:-$(nproc)}"
program="$build/bin/olvex-interact"

state="$root/build/run-backend"
mkdir -p "$state"
pids=()
runtime=""
app=""
cleanup() {
  # The program runs in a session of its own (with its bus, keyring and children): end it whole.
  [ -z "$app" ] || kill -- "-$app" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "$runtime" ] || rm -rf "$runtime"
}
trap cleanup EXIT

# Waits up to 30 s for a server's ready file: wait_ready FILE PID NAME [HINT].
wait_ready() {
  for _ in $(seq 300); do
    [ -s "$1" ] && return
    kill -0 "$2" 2>/dev/null || { echo "run: $3 did not start${4:-}" >&2; exit 1; }
    sleep 0.1
  done
  echo "run: $3 did not get ready" >&2
  exit 1
}

# The back end and the IM broker of this run, ended with it.
start_backend() {
  rm -f "$state/ready"
  update=()
  if [ "${OLVEX_RUN_UPDATE:-1}" != 0 ]; then
    update+=(--offer-update)
    package="$(ls "$root"/build/package/olvex-interact_*.deb 2>/dev/null | head -1 || true)"
    [ -z "$package" ] || update+=(--installer "$package")
  fi
  python3 tests/backend/server.py --port 18443 --state-dir "$state" --ready-file "$state/ready" \
    --im-broker 18883 --quiet --parent-pid $$ "${update[@]}" &
  pids+=($!)
  wait_ready "$state/ready" "$!" "the back end"

  rm -f "$state/broker-ready"
  python3 tests/backend/broker.py --port 18883 --state-dir "$state" --ready-file "$state/broker-ready" \
    --parent-pid $$ &
  pids+=($!)
  wait_ready "$state/broker-ready" "$!" "the IM broker" " (port 18883 taken?)"
}

# The second copy's check that the first run's back end and broker answer.
check_backend() {
  local start="start the first run first (./scripts/run.sh), then the second copy"
  curl -s -o /dev/null --max-time 3 --cacert "$state/ca.pem" https://localhost:18443/ 2>/dev/null ||
    { echo "run: the back end on port 18443 does not answer; $start" >&2; exit 1; }
  (exec 3<>/dev/tcp/127.0.0.1/18883) 2>/dev/null ||
    { echo "run: the IM broker on port 18883 does not answer; $start" >&2; exit 1; }
}

if [ "$second" = 1 ]; then check_backend; else start_backend; fi

export OLVEX_BUILD_SETTINGS="$state/settings.ini"
export QT_QPA_PLATFORM=xcb

# The run's own profile. Settings files that older builds kept beside the executable belong to
# it too, so a fresh start removes them as well.
suffix=""
[ "$second" = 0 ] || suffix="-2"
profile="$root/build/run-profile$suffix"
if [ "${OLVEX_RUN_FRESH:-0}" = 1 ]; then
  rm -rf "$profile"
  [ "$second" = 1 ] || rm -rf "$build/bin/appconfig.ini" "$build/bin/init.ini" "$build/bin/tenants-cfg.ini" "$build/bin/image"
  echo "run: starting from the first-run state" >&2
fi
mkdir -p "$profile/config" "$profile/cache" "$profile/data"
runtime=$(mktemp -d /tmp/olvex_run_XXXXXX)  # short: it holds sockets
export XDG_CONFIG_HOME="$profile/config" XDG_CACHE_HOME="$profile/cache" XDG_DATA_HOME="$profile/data" \
  XDG_RUNTIME_DIR="$runtime"
echo "run: profile $profile (the log: $XDG_CONFIG_HOME/olvex_interact/obs-studio/logs_interact)" >&2

# Runs a command on a private session bus with a keyring of its own, unlocked with a fixed
# password (it protects nothing: the remembered password is a sample one), kept in the profile so
# that "remember password" holds from one run to the next. Without gnome-keyring the command runs
# with no session bus at all, and the program does not remember the password.
# With launch=(exec setsid) it replaces a background subshell by a session of its own.
launch=()
with_own_keyring() {
  if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "run: no gnome-keyring; the password is not remembered" >&2
    "${launch[@]}" env -u DBUS_SESSION_BUS_ADDRESS "$@"
    return
  fi
  "${launch[@]}" dbus-run-session -- "$root/scripts/keyring-session.sh" olvex-run-keyring "$@"
}

if [ -n "${DISPLAY:-}" ]; then
  status=0
  with_own_keyring "$program" || status=$?
  exit $status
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
fifo="$state/stderr$suffix.fifo"
rm -f "$fifo"
mkfifo "$fifo"
seconds="${OLVEX_RUN_SECONDS:-20}"
launch=(exec setsid)
with_own_keyring timeout "$seconds" "$program" 2>"$fifo" &
app=$!
(
  while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    case "$line" in
      "olvex-shown "*)
        cls="${line#olvex-shown }"
        cls="${cls//[^A-Za-z0-9_]/_}"
        sleep 1  # let it paint
        shot="$root/artifacts/${suffix:+second-}$(date +%H%M%S)-$cls.png"
        import -display "$display" -window root "$shot" && echo "run: screenshot $shot" >&2
        ;;
    esac
  done <"$fifo"
) &
reader=$!

wait "$app" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
