/*
 * Makes a uniquely named folder and, when the object ends, removes it with all it holds, opening
 * up locked folders first.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace olvex::test {

TempDir::TempDir(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/olvex_" +
                        std::string(prefix) + "_XXXXXX";
  // mkdtemp replaces the X's in the string itself, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("TempDir: mkdtemp failed: " + std::string(std::strerror(errno)));
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors land here and are not thrown, as a destructor must not throw.
  std::error_code ec;
  // Give back write permission first, so a test that locked a folder does not leak it.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // An entry is visited before the iterator goes into it, so a locked folder is opened up in
    // time.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  // Directory order is unspecified; sorting lets tests compare lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace olvex::test
