// A scratch folder that stands in for the executable's folder for one test (the seam of
// app/PathUtil), on the test-support library's scratch folder and file reading.
#pragma once

#include <filesystem>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace lobby_test {

class ScratchModuleDir {
 public:
  ScratchModuleDir() { SetModuleDirForTesting(Utf8ToWide(m_dir.path())); }
  ~ScratchModuleDir() { SetModuleDirForTesting({}); }
  ScratchModuleDir(const ScratchModuleDir&) = delete;
  ScratchModuleDir& operator=(const ScratchModuleDir&) = delete;

  std::filesystem::path File(const std::string& name) const { return m_dir / name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  std::string Read(const std::string& name) const { return olvex::test::ReadFileBytes(m_dir / name); }
  void Write(const std::string& name, const std::string& text) const { olvex::test::WriteFileBytes(m_dir / name, text); }
  std::filesystem::path Dir() const { return m_dir.path(); }

 private:
  olvex::test::TempDir m_dir{"lobby"};
};

}  // namespace lobby_test
