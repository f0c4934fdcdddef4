# Starting the program from a test script so that no path leaves it running: sourced.
# The program runs in a session of its own, so that ending it ends its children too, whichever
# way the script ends (pass, fail, set -e, ctest's SIGTERM or Ctrl-C); a script killed outright
# (ctest's SIGKILL at its timeout) takes the program along through the parent-death signal.

program_pid=""

# program_start OUT COMMAND...: the command in a new session, from /, output into OUT.
program_start() {
  local out="$1"
  shift
  ( cd / && exec setsid setpriv --pdeathsig KILL "$@" ) >"$out" 2>&1 &
  program_pid=$!
}

# program_stop: ends the started program's session (TERM, then KILL after 5 s) and reaps it.
program_stop() {
  [ -n "$program_pid" ] || return 0
  kill -TERM -- "-$program_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    ps -o stat= -s "$program_pid" 2>/dev/null | grep -qv '^Z' || break
    sleep 0.1
  done
  kill -KILL -- "-$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# program_wait_shown OUT CLASS: waits up to 20 s until the program started by program_start
# reports its window CLASS shown (OLVEX_REPORT_SHOWN=1) in OUT, or ends; true when it was shown.
program_wait_shown() {
  for _ in $(seq 1 200); do
    grep -q "^olvex-shown $2" "$1" 2>/dev/null && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "^olvex-shown $2" "$1" 2>/dev/null
}

# program_leftovers DIR: the processes whose executable lies under DIR, one "pid command" a line.
program_leftovers() {
  local exe p
  for p in /proc/[0-9]*; do
    exe="$(readlink "$p/exe" 2>/dev/null)" || continue
    case "$exe" in "$1"/*) echo "${p#/proc/} $exe" ;; esac
  done
}

# program_cleanup DIR: for the EXIT trap: stops the program, then anything else still running
# from DIR (a child that left the session), and waits for them.
program_cleanup() {
  program_stop
  local pid _ n
  for n in 1 2; do
    while read -r pid _; do kill -KILL "$pid" 2>/dev/null || true; done < <(program_leftovers "$1")
    [ -z "$(program_leftovers "$1")" ] && break
    sleep 0.2
  done
}

# Signals end the script through its EXIT trap.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
