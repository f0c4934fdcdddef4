#include "tests/os/OsTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ostest {

std::string ChildProgram() {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  self.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return self.substr(0, self.rfind('/')) + "/os_test_child";
}

namespace {

// The runtime folder must be the user's alone, or the services refuse it.
const std::string& MadePrivate(const olvex::test::TempDir& dir) {
  chmod(dir.path().c_str(), 0700);
  return dir.path();
}

}  // namespace

ScopedRuntimeDir::ScopedRuntimeDir() : env_("XDG_RUNTIME_DIR", MadePrivate(dir_)) {}

}  // namespace ostest
