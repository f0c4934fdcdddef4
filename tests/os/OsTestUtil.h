// Shared pieces of the OS service tests: the helper program, a private runtime folder and the
// helper's exit code. Scratch folders, files and environment come from tests/support.
#pragma once

#include <optional>
#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace ostest {

// The helper program built beside the test executables.
std::string ChildProgram();

// Points XDG_RUNTIME_DIR at a fresh private folder for the life of the object (children inherit it).
class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir();
  const std::string& path() const { return dir_.path(); }

 private:
  olvex::test::TempDir dir_{"os"};
  olvex::test::ScopedEnv env_;
};

// Exit code of a child that exited normally, or -1 (killed, time-out).
int ExitCode(std::optional<int> waitStatus);

}  // namespace ostest
