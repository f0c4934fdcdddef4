#include "tests/os/OsTestUtil.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace ostest {

std::string ChildProgram() {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
  self.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return self.substr(0, self.rfind('/')) + "/os_test_child";
}

ScopedRuntimeDir::ScopedRuntimeDir() {
  if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old_ = v;
  chmod(dir_.path().c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
}

ScopedRuntimeDir::~ScopedRuntimeDir() {
  if (old_) {
    setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

int ExitCode(std::optional<int> waitStatus) {
  if (!waitStatus || !WIFEXITED(*waitStatus)) return -1;
  return WEXITSTATUS(*waitStatus);
}

std::string WaitForFile(const std::string& path, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  struct stat st {};
  while (std::chrono::steady_clock::now() < deadline) {
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return ReadFileBytes(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace ostest
