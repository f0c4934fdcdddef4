/*
 * Checks the housekeeping done at program start: deleting old logs and cached pictures, reading
 * version texts, and registering modules. The Cleanup fixture points the config, cache and module
 * folders at temporary ones, so the deleting functions run on real files without reaching the
 * user's own. Its tests fill a folder, run one clean-up and compare the sorted names that are
 * left. The version and registration tests stand apart and don't use the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PathUtil.h"
#include "program/Startup.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using olvex::test::ReadFileBytes;
using olvex::test::TempDir;
using olvex::test::WriteFileBytes;

namespace {

// A module folder and a config home of our own, with the files each case needs.
class Cleanup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", (config_ / "cache").c_str(), 1);
    // Comes after the variables are set, so that paths worked out for an earlier test's folders
    // are not used again.
    ResetPathsForTesting();
    SetModuleDirForTesting(Utf8ToWide(module_.path()));
  }
  void TearDown() override {
    // The temporary folders vanish with the fixture, so no path into them may remain for later
    // tests.
    SetModuleDirForTesting(u"");
    ResetPathsForTesting();
  }
  std::string LogDir() const { return WideToUtf8(GetLogsInteractDir()); }
  static std::string ImageDir() { return WideToUtf8(GetImageCacheDir()); }
  static void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, "x");
  }
  // Lists folders as well as files at every depth, relative to dir. Sorting is needed because
  // directory iteration has no fixed order.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir module_;
  TempDir config_;
};

}  // namespace

TEST_F(Cleanup, OldLogsGoOnFirstOfMayOnlyFilesWithTodaysDateStay) {
  const std::string dir = LogDir();
  // Stops the test before anything is deleted if the log folder is not the temporary one.
  ASSERT_EQ(dir, config_.path() + "/olvex_interact/obs-studio/logs_interact");
  for (const char* name : {
           "olvex-interact_2024-05-01[08-15-02-123].log",  // this program, this morning
           "imsdk_20240501_1.log",                          // the IM SDK's, today
           "olvex-interact_2024-04-30[22-00-00-000].log",   // yesterday
           "notes.txt",                                     // no date at all
           "2024-5-1.log",                                  // today, but not in either form
           "olvex-interact_2024-05-01.LOG.bak",             // any extension, still today
           ".imsdk_config",
       }) {
    Touch(dir + "/" + name);
  }
  // Old by its date, yet it stays: the clean-up doesn't go into subfolders.
  Touch(dir + "/crash/old_2023-01-01.dmp");

  // A fixed date frees the test from the clock. Month and day count with two digits, as 2024-05-01
  // or 20240501, so "2024-5-1.log" goes.
  ClearOldLogsForDate(2024, 5, 1);

  // In byte order "." comes before "[", so the .bak file precedes the log with the time.
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"crash", "crash/old_2023-01-01.dmp", "imsdk_20240501_1.log",
                                                  "olvex-interact_2024-05-01.LOG.bak",
                                                  "olvex-interact_2024-05-01[08-15-02-123].log"}));
}

TEST_F(Cleanup, TodaysLogSurvivesTheRealClock) {
  const std::string dir = LogDir();
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  // Local time, so that "today" is the user's day and not the UTC one.
  localtime_r(&now, &local);
  char today[32];
  std::strftime(today, sizeof(today), "run_%Y-%m-%d.log", &local);
  Touch(dir + "/" + today);
  Touch(dir + "/run_1999-12-31.log");
  ClearOldLogs();
  EXPECT_EQ(Names(dir), std::vector<std::string>{today});
}

TEST_F(Cleanup, ImageCacheLosesFilesButKeepsFolders) {
  const std::string images = ImageDir();
  ASSERT_EQ(images, config_ / "cache/olvex_interact/image");
  Touch(images + "/logo_1.png");
  Touch(images + "/cover 2.jpg");
  // Hidden files are deleted like the others.
  Touch(images + "/.partial");
  Touch(images + "/keep/inner.png");
  const std::string outside = module_ / "outside.png";
  Touch(outside);
  fs::create_symlink(outside, images + "/link.png");

  ClearImageCache();

  EXPECT_EQ(Names(images), (std::vector<std::string>{"keep", "keep/inner.png"}));
  EXPECT_TRUE(fs::exists(outside)) << "a link goes, not what it points at";
}

TEST_F(Cleanup, MissingFoldersAreNoError) {
  // Nothing was created beforehand, so both calls meet folders that don't exist.
  ClearImageCache();
  ClearOldLogsForDate(2024, 5, 1);
  EXPECT_FALSE(fs::exists(ImageDir()));
  EXPECT_FALSE(fs::exists(LogDir())) << "clean-up creates nothing";
}

TEST(FileVersion, FourNumbersOfSixteenBitsOrNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.0.5.3", "1.0.5.3"}, {"2.1", "2.1.0.0"},   {"65535.0.0.1", "65535.0.0.1"}, {"65536.0.0.0", ""},
      {"1.0.5.3.9", ""},      {"1..5.3", ""},       {"1.0.5.", ""},                 {"v1.0", ""},
      {"", ""},               {"1.0.5.3 ", ""},     {"0000001.0", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseFileVersion(text), expected) << text;
}

TEST(ModuleRegistration, TrueOnlyWhenTheEntryPointSucceeds) {
  // The test run must supply the folder of the sample modules; without it the test fails instead
  // of being skipped.
  const char* dirEnv = std::getenv("OLVEX_TEST_MODULE_DIR");
  ASSERT_NE(dirEnv, nullptr);
  const std::string dir = dirEnv;
  TempDir tmp;
  const std::string log = tmp / "calls.txt";
  setenv("OLVEX_TEST_MODULE_LOG", log.c_str(), 1);
  // Names the module whose entry point is to report failure.
  setenv("OLVEX_TEST_MODULE_FAIL", "ImageOleCtrl", 1);

  EXPECT_TRUE(RegisterComServer(Utf8ToWide(dir + "/GifSmiley.so")));
  EXPECT_FALSE(RegisterComServer(Utf8ToWide(dir + "/ImageOleCtrl.so"))) << "the server's own failure";
  EXPECT_FALSE(RegisterComServer(Utf8ToWide(dir + "/NoEntries.so"))) << "no entry point";
  EXPECT_FALSE(RegisterComServer(Utf8ToWide(dir + "/Missing.so")));
  // A file that exists but can't be loaded must give false, just like a missing one.
  WriteFileBytes(tmp / "not-a-module.so", "plain text, not a shared library");
  EXPECT_FALSE(RegisterComServer(Utf8ToWide(tmp / "not-a-module.so")));
  EXPECT_TRUE(UnregisterComServer(Utf8ToWide(dir + "/GifSmiley.so")));
  EXPECT_FALSE(UnregisterComServer(Utf8ToWide(dir + "/NoEntries.so")));

  // ImageOleCtrl has a line because its entry point did run and then failed. The modules without
  // an entry point and the files that couldn't be loaded leave none.
  EXPECT_EQ(ReadFileBytes(log), "register GifSmiley\nregister ImageOleCtrl\nunregister GifSmiley\n");
  // The environment belongs to the whole process, so later tests would inherit these settings.
  unsetenv("OLVEX_TEST_MODULE_LOG");
  unsetenv("OLVEX_TEST_MODULE_FAIL");
}
