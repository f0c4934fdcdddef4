#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace {

std::string ExePath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(PathUtilTest, ExecutableFolderComesFromProc) {
  const std::string exe = ExePath();
  const std::string dir = exe.substr(0, exe.rfind('/'));
  EXPECT_EQ(WideToUtf8(GetModulePath()), exe);
  EXPECT_EQ(WideToUtf8(GetModuleDir()), dir);
  EXPECT_EQ(WideToUtf8(GetModuleDirWithSlash()), dir + "/");
  EXPECT_EQ(WideToUtf8(GetEmojiDir()), dir + "/skin/image/emoji/");

  SetModuleDirForTesting(u"/opt/olvex/");
  EXPECT_EQ(WideToUtf8(GetModuleDir()), "/opt/olvex");
  EXPECT_EQ(WideToUtf8(GetModuleDirWithSlash()), "/opt/olvex/");
  EXPECT_EQ(WideToUtf8(GetEmojiDir()), "/opt/olvex/skin/image/emoji/");
  SetModuleDirForTesting(u"");
  EXPECT_EQ(WideToUtf8(GetModuleDirWithSlash()), dir + "/");
}

TEST(PathUtilTest, LogFolderFollowsXdgConfigHomeAndIsKept) {
  const char* savedHome = std::getenv("HOME");
  const std::string home = savedHome != nullptr ? savedHome : "";
  const struct {
    const char* xdg;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"/tmp/cfg", "/tmp/cfg/olvex_interact/obs-studio/logs_interact"},
      {nullptr, "/home/u/.config/olvex_interact/obs-studio/logs_interact"},
      {"", "/home/u/.config/olvex_interact/obs-studio/logs_interact"},
      {"relative/cfg", "/home/u/.config/olvex_interact/obs-studio/logs_interact"},  // not absolute: ignored
  };
  setenv("HOME", "/home/u", 1);
  for (const auto& c : cases) {
    if (c.xdg != nullptr) setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else unsetenv("XDG_CONFIG_HOME");
    ResetPathsForTesting();
    EXPECT_EQ(WideToUtf8(GetLogsInteractDir()), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Computed once: a later change of the environment does not move the log folder.
  setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
  EXPECT_EQ(WideToUtf8(GetLogsInteractDir()), cases[3].expected);

  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ResetPathsForTesting();
}

}  // namespace
