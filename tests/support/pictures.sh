# What the picture scripts (tests/*/screenshots.sh) share; sourced, with $src set to the source
# tree. No keyring and no session bus: a picture run must not touch the user's own.
pictures_env=(env QT_QPA_PLATFORM=xcb OLVEX_SOURCE_DIR="$src" OLVEX_KEYRING=none
              DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/olvex-bus ASAN_OPTIONS=detect_leaks=0)

# pictures_need PROGRAM...: stops with the build command when one is missing.
pictures_need() {
  for p in "$@"; do
    if [[ ! -x $p ]]; then
      echo "screenshots: $p is missing; build it with: ninja -C $(dirname "$(dirname "$p")") $(basename "$p")" >&2
      exit 1
    fi
  done
}

# pictures_run SCREEN SCALE PROGRAM FOLDER: the program under a private Xvfb of one screen
# (WIDTHxHEIGHT), at the scale factor, saving its pictures into the folder.
pictures_run() {
  xvfb-run -a -s "-screen 0 $1x24 -nolisten tcp" "${pictures_env[@]}" QT_SCALE_FACTOR="$2" "$3" "$4"
}
