// Shared pieces of the OS service tests: the helper program and a private runtime folder.
// Scratch folders, files, environment and child processes come from tests/support.
#pragma once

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

}  // namespace ostest
