#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own gnome-keyring (secrets only),
# and a throw-away HOME, so that no test touches a real keyring. The daemon creates its "login"
# keyring only for a non-empty password, so the scratch keyring gets a fixed one; it protects
# nothing and is deleted with the folder.
set -euo pipefail
scratch=$(mktemp -d /tmp/olvex_keyring_XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
# Not exec: the shell stays to run the trap that deletes the scratch folder.
dbus-run-session -- "$(dirname "${BASH_SOURCE[0]}")/../../scripts/keyring-session.sh" scratch-keyring "$@"
