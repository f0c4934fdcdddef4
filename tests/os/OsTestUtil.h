// Shared pieces of the OS service tests: the helper program and a private runtime folder.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/TempDir.h"

namespace ostest {

// The helper program built beside the test executables.
std::string ChildProgram();

// Points XDG_RUNTIME_DIR at a fresh private folder for the life of the object (children inherit it).
class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir();
  ~ScopedRuntimeDir();
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::optional<std::string> old_;
};

// Exit code of a child that exited normally, or -1 (killed, time-out).
int ExitCode(std::optional<int> waitStatus);

// Waits until `path` exists and returns its contents; empty after `timeoutMs`.
std::string WaitForFile(const std::string& path, int timeoutMs);

}  // namespace ostest
