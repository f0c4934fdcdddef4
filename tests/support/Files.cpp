/*
 * Moves whole files in and out of strings in binary mode, polls for files that appear later, and
 * builds paths below the source tree.
 */
#include "tests/support/Files.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace olvex::test {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so a write that fails only then (a full disk, say) still shows in
  // fail().
  out.close();
  return !out.fail();
}

std::string WaitForFile(const std::string& path, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  struct stat st {};
  // The deadline is checked first, so a timeout of 0 returns empty without looking at the file.
  while (std::chrono::steady_clock::now() < deadline) {
    if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return ReadFileBytes(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

std::string SourcePath(std::string_view relative) {
  const char* src = std::getenv("OLVEX_SOURCE_DIR");
  // A variable that is set but empty counts as unset.
  std::string root = src != nullptr && src[0] != '\0' ? src : OLVEX_SOURCE_TREE;
  return root + "/" + std::string(relative);
}

}  // namespace olvex::test
