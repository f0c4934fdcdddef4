#!/usr/bin/env bash
# The Debian package as scripts/package.sh makes it (a build for users in build/package), signed
# with a key made here: its contents (dpkg-deb -c), its fields, its signature, the desktop
# entry, the packaged program, which ignores the settings override file, and the local back end
# serving the package as its update (--installer), signed again with its test key.
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/olvex_package_XXXXXX")"
source "$(dirname "$0")/../support/program.sh"
trap 'program_cleanup "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

openssl genpkey -algorithm ed25519 -out "$work/signing.key" 2>/dev/null
openssl pkey -in "$work/signing.key" -pubout -out "$work/signing.pub"
deb="$(OLVEX_JOBS="${OLVEX_JOBS:-3}" "$src/scripts/package.sh" "$work/signing.key" | tail -1)"
[ -f "$deb" ] || fail "no package made"

dpkg-deb -c "$deb" | awk '{print $6}' > "$work/contents"
for f in ./usr/bin/olvex-interact \
         ./usr/lib/olvex-interact/libolvex_imsdk.so \
         ./usr/lib/olvex-interact/GifSmiley.so \
         ./usr/lib/olvex-interact/ImageOleCtrl.so \
         ./usr/lib/olvex-interact/obs64/bin/64bit/OlvexLiveConsole \
         ./usr/share/olvex-interact/Help.pdf \
         ./usr/share/olvex-interact/meeting_directory.json \
         ./usr/share/olvex-interact/skin/start_wnd.xml \
         ./usr/share/olvex-interact/skin/update_wnd.xml \
         ./usr/share/olvex-interact/skin/image/app_icon.png \
         ./usr/share/olvex-interact/skin/image/emoji/0.png \
         ./usr/share/applications/olvex-interact.desktop \
         ./usr/share/icons/hicolor/48x48/apps/olvex-interact.png \
         ./usr/share/icons/hicolor/256x256/apps/olvex-interact.png; do
  grep -qx -- "$f" "$work/contents" || fail "$f is not in the package"
done
grep -E '_test$|/bench_|\.a$|/tests/' "$work/contents" && fail "build leftovers in the package"
[ "$(dpkg-deb -f "$deb" Package)" = "olvex-interact" ] || fail "package name"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"
dpkg-deb -f "$deb" Depends | grep -q "xdg-utils" || fail "the opener is not a dependency"

# The detached signature is the one the update window checks: 64 raw bytes over the file.
[ "$(stat -c %s "$deb.sig")" = 64 ] || fail "the signature is not 64 bytes"
openssl pkeyutl -verify -pubin -inkey "$work/signing.pub" -rawin -in "$deb" -sigfile "$deb.sig" >/dev/null \
  || fail "the package's signature does not verify"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/olvex-interact.desktop"

# The packaged program: its first window, and the override file named but not read.
home="$work/home"
mkdir -p "$home/run" && chmod 700 "$home/run"
out="$work/out"
program_start "$out" env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
  XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen OLVEX_REPORT_SHOWN=1 \
  OLVEX_BUILD_SETTINGS="$work/override.ini" "$work/root/usr/bin/olvex-interact"
shown=0; program_wait_shown "$out" TenantsWnd && shown=1
program_stop
[ "$shown" = 1 ] || { cat "$out" >&2; fail "the packaged program showed no first window"; }
left="$(program_leftovers "$work")"
[ -z "$left" ] || fail "still running from the packaged copy after it was ended: $left"
log="$(ls "$home/.config/olvex_interact/obs-studio/logs_interact/"*.log | head -1)"
iconv -f UTF-16LE -t UTF-8 "$log" | grep -q "settings override off (a build for users), OLVEX_BUILD_SETTINGS is set and ignored" \
  || fail "the packaged program does not say that it ignores the override"
# The local back end serves this package as its update, signed again with its test key.
state="$work/backend"
mkdir -p "$state"
python3 "$src/tests/backend/server.py" --port 0 --state-dir "$state" --ready-file "$state/ready" --quiet \
  --parent-pid $$ --offer-update --installer "$deb" 2>"$state/server.err" &
server=$!
for _ in $(seq 1 300); do [ -s "$state/ready" ] && break; sleep 0.1; done
[ -s "$state/ready" ] || { kill "$server"; cat "$state/server.err" >&2; fail "the back end did not start"; }
port="$(head -1 "$state/ready")"
name="$(basename "$deb")"
fetch() { curl -sS --fail --cacert "$state/ca.pem" --connect-to "downloads.olvex.example:443:127.0.0.1:$port" -o "$2" "$1"; }
fetch "https://downloads.olvex.example/updates/$name" "$work/served.deb"
fetch "https://downloads.olvex.example/updates/$name.sig" "$work/served.deb.sig"
offer="$(curl -sS --fail --cacert "$state/ca.pem" -H 'Content-Type: application/json' \
  -d '{"type":"windows","businessId":9}' "https://localhost:$port/kpr/ov-client-api-ntk/version/getNewClientVersion")"
kill "$server"; wait "$server" 2>/dev/null || true
case "$offer" in *"/updates/$name\""*) ;; *) fail "the version check does not offer the package: $offer" ;; esac
cmp -s "$deb" "$work/served.deb" || fail "the back end serves other bytes than the package"
openssl pkey -in "$state/publisher.key" -pubout -out "$work/test-publisher.pub"
openssl pkeyutl -verify -pubin -inkey "$work/test-publisher.pub" -rawin -in "$work/served.deb" \
  -sigfile "$work/served.deb.sig" >/dev/null || fail "the served package's signature does not verify"
grep -q "^file.version" "$state/settings.ini" && fail "with --offer-update the program must keep its own version"

echo "package: ok ($deb)"
