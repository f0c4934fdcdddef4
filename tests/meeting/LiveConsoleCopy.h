// The stand-in live console for one test: a copy under a name of the test's own beside a
// private executable folder ("obs64/bin/64bit" under it, where the driver launches it from), a
// private runtime folder (its lock, its address) and a record of what it did. Other tests end
// "OlvexLiveConsole" consoles of the user; this one ends only its own. The threads under test
// are the test's, so the console runs without the sanitizers' reports.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "platform/os/LiveConsole.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace meeting_test {

class LiveConsoleCopy {
 public:
  LiveConsoleCopy() {
    const std::string folder = dir_ / "app/obs64/bin/64bit";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(OLVEX_LIVE_CONSOLE, folder + "/" + name_);
    SetModuleDirForTesting(Utf8ToWide(dir_ / "app"));
    platform::os::SetLiveConsoleExecutableForTesting(name_);
  }
  ~LiveConsoleCopy() {
    while (platform::os::KillLiveConsole()) platform::os::WaitForLiveConsoleToEnd(2000);
    platform::os::SetLiveConsoleExecutableForTesting("");
    SetModuleDirForTesting(u"");
  }
  LiveConsoleCopy(const LiveConsoleCopy&) = delete;
  LiveConsoleCopy& operator=(const LiveConsoleCopy&) = delete;

  const std::string& Folder() const { return dir_.path(); }
  std::string Program() const { return dir_ / ("app/obs64/bin/64bit/" + name_); }

  std::string Record() const { return olvex::test::ReadFileBytes(record_); }
  // The record's lines that start with `prefix`, in order.
  std::vector<std::string> Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    const std::string text = Record();
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
      at = end + 1;
    }
    return out;
  }
  bool Has(const std::string& prefix) const { return !Lines(prefix).empty(); }

 private:
  olvex::test::TempDir dir_{"live_console"};
  olvex::test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path()};
  std::string record_ = dir_ / "record.txt";
  olvex::test::ScopedEnv recordEnv_{"OLVEX_CONSOLE_RECORD", record_};
  olvex::test::ScopedEnv tsan_{"TSAN_OPTIONS", "report_bugs=0"};
  olvex::test::ScopedEnv asan_{"ASAN_OPTIONS", "detect_leaks=0"};
  // Not containing "OlvexLiveConsole", and the pid inside: the names are matched by what they
  // contain, and "console-12-" would be found in "console-123-".
  std::string name_ = "console-" + std::to_string(getpid()) + "-under-test";
};

}  // namespace meeting_test
