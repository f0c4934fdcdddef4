// A fresh folder under $TMPDIR (or /tmp) for one test, removed with everything in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace olvex::test {

class TempDir {
 public:
  // The folder's name starts with "olvex_<prefix>_" (so a leftover shows whose it was).
  explicit TempDir(std::string_view prefix = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Names in the folder (not recursive), sorted.
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

}  // namespace olvex::test
