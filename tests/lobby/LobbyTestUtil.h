// A scratch layout for one test, on the test-support library: the executable's folder (the seam
// of app/PathUtil; read-only, as an installed copy's) and the user's configuration and cache
// folders, in which the settings files and the pictures live.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace lobby_test {

class ScratchModuleDir {
 public:
  ScratchModuleDir() {
    std::filesystem::create_directories(AppDir());
    chmod(AppDir().c_str(), 0555);
    SetModuleDirForTesting(Utf8ToWide(AppDir().string()));
  }
  ~ScratchModuleDir() {
    SetModuleDirForTesting({});
    chmod(AppDir().c_str(), 0755);
  }
  ScratchModuleDir(const ScratchModuleDir&) = delete;
  ScratchModuleDir& operator=(const ScratchModuleDir&) = delete;

  // A settings file.
  std::filesystem::path File(const std::string& name) const { return SettingsDir() / name; }
  bool Has(const std::string& name) const { return std::filesystem::exists(File(name)); }
  std::string Read(const std::string& name) const { return olvex::test::ReadFileBytes(File(name)); }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(SettingsDir());
    olvex::test::WriteFileBytes(File(name), text);
  }
  // A folder of the test's own, for anything else it needs.
  std::filesystem::path Dir() const { return m_dir.path(); }
  std::filesystem::path AppDir() const { return Dir() / "app"; }
  std::filesystem::path SettingsDir() const { return Dir() / "config/olvex_interact"; }
  std::filesystem::path ImageDir() const { return Dir() / "cache/olvex_interact/image"; }

 private:
  olvex::test::TempDir m_dir{"lobby"};
  olvex::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir / "config"};
  olvex::test::ScopedEnv m_cache{"XDG_CACHE_HOME", m_dir / "cache"};
};

}  // namespace lobby_test
