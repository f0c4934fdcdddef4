/*
 * Checks which folders the path functions return for the executable, the log, the settings and the
 * picture cache, and how settings files beside the executable move to the user's folder. The
 * functions depend on process-wide state: environment variables, a module folder that tests can
 * override, and a log folder that is kept once computed. Each test therefore sets up its own
 * values and ends its override, or later tests in the same process would see them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

// Gets the expected path from the kernel's link to the running binary, independently of the
// functions under test. readlink adds no terminating NUL, so the string is built from the returned
// length; a failure (-1) gives an empty string.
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

  // The override ends in a slash: GetModuleDir must drop it and GetModuleDirWithSlash must give
  // exactly one, not "/opt/olvex//".
  SetModuleDirForTesting(u"/opt/olvex/");
  EXPECT_EQ(WideToUtf8(GetModuleDir()), "/opt/olvex");
  EXPECT_EQ(WideToUtf8(GetModuleDirWithSlash()), "/opt/olvex/");
  EXPECT_EQ(WideToUtf8(GetEmojiDir()), "/opt/olvex/skin/image/emoji/");
  // Ends the override; the next check expects the real folder again.
  SetModuleDirForTesting(u"");
  EXPECT_EQ(WideToUtf8(GetModuleDirWithSlash()), dir + "/");
}

TEST(PathUtilTest, LogFolderFollowsXdgConfigHomeAndIsKept) {
  const char* savedHome = std::getenv("HOME");
  // Copied before the setenv below, which may invalidate the pointer that getenv returned.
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
    // Without this, the second row would still get the first row's folder.
    ResetPathsForTesting();
    EXPECT_EQ(WideToUtf8(GetLogsInteractDir()), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Computed once: a later change of the environment does not move the log folder.
  setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
  // cases[3] is the row the loop ended with, so its folder is the one being kept; a row added at
  // the end must change this index.
  EXPECT_EQ(WideToUtf8(GetLogsInteractDir()), cases[3].expected);

  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  // Drops the folder computed under this test's HOME, so that the next call works it out afresh.
  ResetPathsForTesting();
}

// The module folder points elsewhere, so a path built from it could not match. Unlike the log
// folder, these paths follow the environment on each call: the inner block changes both variables
// without a reset and expects the new folders at once.
TEST(PathUtilTest, SettingsAndPicturesLiveInTheUsersFoldersNotBesideTheExecutable) {
  // Declared first and so destroyed last, after the variables that point into it.
  olvex::test::TempDir home("paths");
  olvex::test::ScopedEnv homeEnv("HOME", home.path());
  olvex::test::ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  olvex::test::ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
  SetModuleDirForTesting(u"/opt/olvex");
  EXPECT_EQ(WideToUtf8(GetSettingsDir()), home / ".config/olvex_interact");
  EXPECT_EQ(WideToUtf8(GetSettingsFilePath(u"init.ini")), home / ".config/olvex_interact/init.ini");
  EXPECT_EQ(WideToUtf8(GetImageCacheDir()), home / ".cache/olvex_interact/image");
  {
    olvex::test::ScopedEnv config("XDG_CONFIG_HOME", home / "cfg");
    olvex::test::ScopedEnv cache("XDG_CACHE_HOME", home / "cch");
    EXPECT_EQ(WideToUtf8(GetSettingsDir()), home / "cfg/olvex_interact") << "follows the environment";
    EXPECT_EQ(WideToUtf8(GetImageCacheDir()), home / "cch/olvex_interact/image");
  }
  SetModuleDirForTesting(u"");

  // Both folders of ours are the user's alone, also when something else made them first.
  const std::string made = home / ".config/olvex_interact";
  // Loosens the rights as another program might have left them. chmod fails on a missing path, so
  // this also shows that the calls above created the folder.
  ASSERT_EQ(chmod(made.c_str(), 0755), 0);
  // Called only for its effect, bringing 0755 back to 0700. The cache folder was not loosened, so
  // for it the loop checks the rights GetImageCacheDir left.
  GetSettingsDir();
  for (const std::string& dir : {made, home / ".cache/olvex_interact"}) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
    // The mask drops the file type bits: a folder's 040700 becomes 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
}

// An older build kept its settings files beside the executable.
class OldSettingsFiles : public ::testing::Test {
 protected:
  // Makes only the old folder. The settings folder does not exist yet, so a test that does not
  // create it relies on the move to do so.
  void SetUp() override {
    std::filesystem::create_directories(oldDir());
    SetModuleDirForTesting(Utf8ToWide(oldDir()));
  }
  // Runs before the members are destroyed, so the override is gone before root_ is.
  void TearDown() override { SetModuleDirForTesting(u""); }
  std::string oldDir() const { return root_ / "app"; }
  std::string settings(const std::string& name) const { return root_ / ("config/olvex_interact/" + name); }

  // Must stay above config_, whose initializer uses it: members are built in order of declaration.
  olvex::test::TempDir root_{"move"};
  olvex::test::ScopedEnv config_{"XDG_CONFIG_HOME", root_ / "config"};
};

// appconfig.ini exists on both sides with different numbers, 1 in the old folder and 2 in the new,
// so its content tells which one won.
TEST_F(OldSettingsFiles, MoveOnceWithoutReplacingTheUsersOwn) {
  olvex::test::WriteFileBytes(oldDir() + "/init.ini", "[companyinfo]\ndomain=old.olvex.example\n");
  olvex::test::WriteFileBytes(oldDir() + "/tenants-cfg.ini", "[sub0]\nurl=old.olvex.example\n");
  olvex::test::WriteFileBytes(oldDir() + "/appconfig.ini", "[setting]\nphone.number=1\n");
  olvex::test::WriteFileBytes(oldDir() + "/unrelated.txt", "x");
  std::filesystem::create_directories(root_ / "config/olvex_interact");
  olvex::test::WriteFileBytes(settings("appconfig.ini"), "[setting]\nphone.number=2\n");

  MoveOldSettingsFiles();
  EXPECT_EQ(olvex::test::ReadFileBytes(settings("init.ini")), "[companyinfo]\ndomain=old.olvex.example\n");
  EXPECT_EQ(olvex::test::ReadFileBytes(settings("tenants-cfg.ini")), "[sub0]\nurl=old.olvex.example\n");
  EXPECT_EQ(olvex::test::ReadFileBytes(settings("appconfig.ini")), "[setting]\nphone.number=2\n") << "ours wins";
  EXPECT_FALSE(std::filesystem::exists(oldDir() + "/init.ini")) << "moved, not copied";
  EXPECT_FALSE(std::filesystem::exists(oldDir() + "/tenants-cfg.ini"));
  EXPECT_TRUE(std::filesystem::exists(oldDir() + "/appconfig.ini")) << "not moved over the user's own";
  EXPECT_TRUE(std::filesystem::exists(oldDir() + "/unrelated.txt"));
  EXPECT_FALSE(std::filesystem::exists(settings("unrelated.txt")));

  // Once: the history the user cleared afterwards does not come back from the old folder.
  std::filesystem::remove(settings("appconfig.ini"));
  // The old appconfig.ini is still there and nothing blocks its target now, so only the rule that
  // the move happens once keeps it from coming over.
  MoveOldSettingsFiles();
  EXPECT_FALSE(std::filesystem::exists(settings("appconfig.ini")));
}

TEST_F(OldSettingsFiles, ReadOnlyOldFolderIsCopiedAndLeftAsItIs) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  olvex::test::WriteFileBytes(oldDir() + "/init.ini", "[companyinfo]\ndomain=old.olvex.example\n");
  // Without write permission on the folder its entries cannot be renamed away or deleted, but the
  // files can still be read, which leaves copying.
  ASSERT_EQ(chmod(oldDir().c_str(), 0555), 0);
  MoveOldSettingsFiles();
  // Given back before the checks, so that the folder's contents can be deleted whatever they find.
  chmod(oldDir().c_str(), 0755);
  EXPECT_EQ(olvex::test::ReadFileBytes(settings("init.ini")), "[companyinfo]\ndomain=old.olvex.example\n");
  EXPECT_TRUE(std::filesystem::exists(oldDir() + "/init.ini"));
}

}  // namespace
