#!/usr/bin/env bash
# Fails when a file of the system's own code includes a Qt header.
set -u
root="${1:-.}"
hits=$(grep -rnE '#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|qt[a-z]*/)' \
  "$root/app" "$root/net" "$root/lobby" "$root/meeting" "$root/chat" "$root/program" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt headers in the system's own code (they belong behind platform/):"
  echo "$hits"
  exit 1
fi
echo "no Qt header in app, net, lobby, meeting, chat, program"
