#include "tests/startup/StartupTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/Process.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace startuptest {
namespace {

std::string BinDir() {
  // The link names the running test binary, so the program is expected beside it, whatever the
  // working directory.
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

// The runtime folder must be the user's alone, or the program refuses it.
std::string PrivateFolder(const std::string& path) {
  fs::create_directories(path);
  chmod(path.c_str(), 0700);
  return path;
}

}  // namespace

ProgramFolder::ProgramFolder()
    : app_(root_ / "app"),
      runtime_("XDG_RUNTIME_DIR", PrivateFolder(root_ / "run")),
      config_("XDG_CONFIG_HOME", root_ / "config"),
      cache_("XDG_CACHE_HOME", root_ / "cache"),
      moduleLog_("OLVEX_TEST_MODULE_LOG", root_ / "modules.log") {
  fs::create_directories(app_);
  fs::copy_file(BinDir() + "/olvex-interact", app_ + "/olvex-interact");
  // The SDK libraries it loads from its own folder, as installed.
  for (const auto& e : fs::directory_iterator(BinDir())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("lib") && name.ends_with(".so")) fs::copy_file(e.path(), app_ + "/" + name);
  }
  fs::create_symlink(olvex::test::SourcePath("skin"), app_ + "/skin");
  const std::string modules = std::getenv("OLVEX_TEST_MODULE_DIR");
  for (const char* m : {"GifSmiley.so", "ImageOleCtrl.so"}) fs::copy_file(modules + "/" + m, app_ + "/" + m);
}

// A ProgramFolder constructed later has pointed the variables at itself, so they are set again
// before a child inherits them. They stay this folder's afterwards.
void ProgramFolder::UseEnvironment() const {
  setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  setenv("OLVEX_TEST_MODULE_LOG", (root_ / "modules.log").c_str(), 1);
}

ProgramFolder::~ProgramFolder() = default;

std::string ProgramFolder::LogDir() const { return root_ / "config/olvex_interact/obs-studio/logs_interact"; }

std::string ProgramFolder::ImageDir() const { return root_ / "cache/olvex_interact/image"; }

std::string ProgramFolder::SettingsDir() const { return root_ / "config/olvex_interact"; }

std::string ProgramFolder::ModuleCalls() const {
  const std::string log = root_ / "modules.log";
  // The log appears only with the first recorded call.
  return fs::exists(log) ? olvex::test::ReadFileBytes(log) : std::string();
}

void ProgramFolder::Touch(const std::string& path) const {
  fs::create_directories(fs::path(path).parent_path());
  olvex::test::WriteFileBytes(path, "x");
}

pid_t ProgramFolder::Start() const {
  UseEnvironment();
  return platform::os::SpawnProcess(app_ + "/olvex-interact", {}, app_);
}

}  // namespace startuptest
