// Waiting for a second process in a test: its exit code, and a wait that keeps this process's
// loop turning, so that it can answer the child (a hand-over, a question over a socket).
#pragma once

#include <sys/types.h>

#include <optional>

namespace olvex::test {

// Exit code of a child that exited normally; -1 when it was killed or there is no status.
int ExitCode(std::optional<int> waitStatus);

// Waits for the child `pid` to end, turning the loop (PumpTurn) meanwhile; its wait status.
// After `timeoutMs` the child is killed and reaped, and the result is empty.
std::optional<int> WaitForChildServing(pid_t pid, int timeoutMs);

// Ends the child `pid` (SIGTERM, then SIGKILL after `graceMs`) and reaps it.
void TerminateChild(pid_t pid, int graceMs);

}  // namespace olvex::test
