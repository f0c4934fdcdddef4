#!/usr/bin/env bash
# Inside a private session bus (dbus-run-session -- scripts/keyring-session.sh PASSWORD CMD...):
# starts a gnome-keyring (secrets only) whose "login" keyring, in $XDG_DATA_HOME/keyrings, is
# unlocked with PASSWORD (made on first use; the daemon makes it only for a non-empty password),
# runs CMD without any unlock prompt, stops the keyring and exits with CMD's status.
set -uo pipefail
password=$1
shift
printf '%s' "$password" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    break
  fi
  sleep 0.05
done
"$@"
status=$?
kill "$keyring" 2>/dev/null
wait "$keyring" 2>/dev/null
exit $status
