/*
 * Bounds the life of child processes by steady-clock deadlines with SIGKILL as the last step, so
 * that a hung child does not stall a test for good.
 */
#include "tests/support/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/os/Process.h"
#include "tests/support/EventPump.h"

namespace olvex::test {

int ExitCode(std::optional<int> waitStatus) {
  if (!waitStatus || !WIFEXITED(*waitStatus)) return -1;
  return WEXITSTATUS(*waitStatus);
}

std::optional<int> WaitForChildServing(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::optional<int> status;
  while (!status && std::chrono::steady_clock::now() < end) {
    PumpTurn();
    // PumpTurn does not wait, so this short wait is what paces the loop.
    status = platform::os::WaitForChild(pid, 5);
  }
  if (!status) {
    kill(pid, SIGKILL);
    // The killed child's status is dropped: the caller gets an empty result, which ExitCode turns
    // into -1.
    platform::os::WaitForChild(pid, 5000);
  }
  return status;
}

void TerminateChild(pid_t pid, int graceMs) {
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  int status = 0;
  // 0 means still running; the pid (now reaped) or -1 (no such child) ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace olvex::test
