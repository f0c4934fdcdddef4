#include "tests/startup/StartupTestUtil.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/os/Process.h"
#include "platform/toolkit/WindowRegistry.h"

namespace fs = std::filesystem;

namespace startuptest {
namespace {

std::optional<std::string> SwapEnv(const char* name, const std::string& value) {
  std::optional<std::string> old;
  if (const char* v = std::getenv(name)) old = v;
  setenv(name, value.c_str(), 1);
  return old;
}

void RestoreEnv(const char* name, const std::optional<std::string>& old) {
  if (old) {
    setenv(name, old->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

std::string BinDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

}  // namespace

ProgramFolder::ProgramFolder() : app_(root_ / "app") {
  fs::create_directories(app_);
  fs::copy_file(BinDir() + "/olvex-interact", app_ + "/olvex-interact");
  fs::create_symlink(std::string(std::getenv("OLVEX_SOURCE_DIR")) + "/skin", app_ + "/skin");
  const std::string modules = std::getenv("OLVEX_TEST_MODULE_DIR");
  for (const char* m : {"GifSmiley.so", "ImageOleCtrl.so"}) fs::copy_file(modules + "/" + m, app_ + "/" + m);
  const std::string runtime = root_ / "run";
  fs::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  oldRuntime_ = SwapEnv("XDG_RUNTIME_DIR", runtime);
  oldConfig_ = SwapEnv("XDG_CONFIG_HOME", root_ / "config");
  setenv("OLVEX_TEST_MODULE_LOG", (root_ / "modules.log").c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
  RestoreEnv("XDG_RUNTIME_DIR", oldRuntime_);
  RestoreEnv("XDG_CONFIG_HOME", oldConfig_);
  unsetenv("OLVEX_TEST_MODULE_LOG");
}

std::string ProgramFolder::LogDir() const { return root_ / "config/olvex_interact/obs-studio/logs_interact"; }

std::string ProgramFolder::ModuleCalls() const {
  const std::string log = root_ / "modules.log";
  return fs::exists(log) ? ReadFileBytes(log) : std::string();
}

void ProgramFolder::Touch(const std::string& path) const {
  fs::create_directories(fs::path(path).parent_path());
  WriteFileBytes(path, "x");
}

pid_t ProgramFolder::Start() const { return platform::os::SpawnProcess(app_ + "/olvex-interact", {}, app_); }

void ServeEvents(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    platform::DispatchPostedMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int WaitServingEvents(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::optional<int> status;
  while (!status && std::chrono::steady_clock::now() < end) {
    ServeEvents(5);
    status = platform::os::WaitForChild(pid, 1);
  }
  if (!status) {
    kill(pid, SIGKILL);
    platform::os::WaitForChild(pid, 5000);
    return -1;
  }
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace startuptest
