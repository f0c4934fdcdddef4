// A scratch folder that stands in for the executable's folder for one test.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace lobby_test {

class ScratchModuleDir {
 public:
  ScratchModuleDir() {
    char tmpl[] = "/tmp/olvex_lobby_XXXXXX";
    m_dir = mkdtemp(tmpl);
    SetModuleDirForTesting(Utf8ToWide(m_dir.string()));
  }
  ~ScratchModuleDir() {
    SetModuleDirForTesting({});
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  std::filesystem::path File(const std::string& name) const { return m_dir / name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
  }
  const std::filesystem::path& Dir() const { return m_dir; }

 private:
  std::filesystem::path m_dir;
};

}  // namespace lobby_test
