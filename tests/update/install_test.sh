#!/usr/bin/env bash
# cmake --install of this build into a fresh prefix: the FHS layout, the desktop entry, and the
# installed program starting to its first window (offscreen) without writing into its prefix,
# and the meeting stand-in of an installed copy finding its directory of meetings.
# Usage: install_test.sh BUILD_DIR DIRECTORY_CHECK (the installed_meeting_directory program)
set -euo pipefail
build="$1"
directory_check="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/olvex_install_XXXXXX")"
source "$(dirname "$0")/../support/program.sh"
trap 'program_cleanup "$work"; rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/olvex-interact \
         lib/olvex-interact/libolvex_imsdk.so \
         lib/olvex-interact/GifSmiley.so \
         lib/olvex-interact/ImageOleCtrl.so \
         lib/olvex-interact/obs64/bin/64bit/OlvexLiveConsole \
         share/olvex-interact/Help.pdf \
         share/olvex-interact/meeting_directory.json \
         share/olvex-interact/skin/start_wnd.xml \
         share/olvex-interact/skin/update_wnd.xml \
         share/olvex-interact/skin/image/app_icon.png \
         share/olvex-interact/skin/image/emoji/0.png \
         share/applications/olvex-interact.desktop \
         share/icons/hicolor/16x16/apps/olvex-interact.png \
         share/icons/hicolor/48x48/apps/olvex-interact.png \
         share/icons/hicolor/256x256/apps/olvex-interact.png; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/olvex-interact" ] || fail "the program is not executable"
# Nothing of the build or the tests goes along.
[ -z "$(find "$prefix" -name '*_test' -o -name 'bench_*' -o -name '*.a')" ] || fail "build leftovers installed"
ldd "$prefix/bin/olvex-interact" | grep -q "not found" && fail "a shared library is not found"
desktop-file-validate "$prefix/share/applications/olvex-interact.desktop"
# The stand-in of the installed copy reads its meetings from the installed data folder, and a
# sample class's number is known there (joins are not refused as unknown numbers).
"$directory_check" "$prefix" 8123456701 || fail "the installed copy does not find its meetings"

# The installed copy runs from its prefix, with the user's folders private to this test.
home="$work/home"
mkdir -p "$home/run" && chmod 700 "$home/run"
touch "$work/installed-mark"
out="$work/out"
program_start "$out" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
  OLVEX_REPORT_SHOWN=1 "$prefix/bin/olvex-interact"
shown=0; program_wait_shown "$out" TenantsWnd && shown=1
program_stop
[ "$shown" = 1 ] || { cat "$out" >&2; fail "the installed program showed no first window"; }
left="$(program_leftovers "$work")"
[ -z "$left" ] || fail "still running from the installed copy after it was ended: $left"
# Its settings, log and pictures are the user's; the prefix is left as installed.
[ -z "$(find "$prefix" -newer "$work/installed-mark")" ] || fail "the program wrote into its prefix: $(find "$prefix" -newer "$work/installed-mark")"
ls "$home/.config/olvex_interact/obs-studio/logs_interact/"*.log >/dev/null || fail "no log in the user's folder"
echo "install layout and installed run: ok"
