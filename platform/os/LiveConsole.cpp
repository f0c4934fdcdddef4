#include "platform/os/LiveConsole.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/os/LockFile.h"
#include "platform/os/Process.h"

namespace platform::os {
namespace {

std::mutex g_nameMutex;
std::string g_testName;  // empty: kLiveConsoleExecutable

}  // namespace

std::string LiveConsoleExecutable() {
  std::lock_guard lock(g_nameMutex);
  return g_testName.empty() ? std::string(kLiveConsoleExecutable) : g_testName;
}

void SetLiveConsoleExecutableForTesting(std::string name) {
  std::lock_guard lock(g_nameMutex);
  g_testName = std::move(name);
}

bool IsLiveConsoleRunning() { return IsLockHeld(kLiveConsoleLock); }

bool KillLiveConsole() { return KillProcessByName(LiveConsoleExecutable(), SIGKILL); }

bool WaitForLiveConsoleToEnd(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (IsLiveConsoleRunning()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace platform::os
