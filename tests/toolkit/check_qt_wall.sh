#!/usr/bin/env bash
# The compile-time Qt wall: a Qt include does not compile in the system's own libraries.
#   check_qt_wall.sh BUILD_DIR CONTROL_TARGET WALLED_TARGET...
# Builds CONTROL_TARGET (the probe with Qt in reach: must compile), then each WALLED_TARGET (the
# same probe seen from a system library: must fail, and fail on the Qt header).
set -u
build=$1 control=$2
shift 2
if ! out=$(cmake --build "$build" --target "$control" 2>&1); then
  echo "the probe does not compile even with Qt in reach ($control):"
  echo "$out"
  exit 1
fi
status=0
for target in "$@"; do
  if out=$(cmake --build "$build" --target "$target" 2>&1); then
    echo "WALL BROKEN: a Qt header compiles in $target"
    status=1
  elif grep -qE "QWidget: No such file|'QWidget' file not found" <<<"$out"; then
    echo "walled: $target"
  else
    echo "$target failed for another reason than the Qt header:"
    echo "$out"
    status=1
  fi
done
exit $status
