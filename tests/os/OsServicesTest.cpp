/*
 * Checks the OS services for folder lookup, online state, opening URLs and files, and locale to
 * language id, mostly through tables of inputs and expected answers. The services read
 * process-wide state, namely environment variables and the overrides set by the ForTesting
 * functions. Environment changes are held in scoped objects, while an override stays until a test
 * clears it, so tests that set one end by passing an empty value. The opener tests run real shell
 * scripts and judge them by the file they write or the way they exit.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/Folders.h"
#include "platform/os/Language.h"
#include "platform/os/Network.h"
#include "platform/os/OpenUrl.h"
#include "platform/os/Process.h"
#include "tests/os/OsTestUtil.h"
#include "tests/support/Files.h"

namespace os = platform::os;
using olvex::test::ScopedEnv;
using olvex::test::TempDir;
using olvex::test::WaitForFile;
using olvex::test::WriteFileBytes;

TEST(Folders, DocumentsFollowUserDirsThenFallBack) {
  TempDir home;
  const std::string config = home / ".config";
  std::filesystem::create_directory(config);
  // HOME points at the temp folder and XDG_CONFIG_HOME is unset, so the lookup reaches the
  // user-dirs.dirs written here and not the one of whoever runs the tests.
  ScopedEnv h("HOME", home.path().c_str());
  ScopedEnv c("XDG_CONFIG_HOME", nullptr);
  ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);

  struct Case {
    const char* file;  // user-dirs.dirs contents; nullptr = no file
    std::string expected;
  };
  // $HOME counts only as a whole name: "$HOMEX/docs" falls back to Documents and does not become
  // the home path plus "X/docs". A relative path or a missing closing quote falls back too, while
  // leading blanks and other keys before the wanted one do no harm.
  const Case cases[] = {
      {nullptr, home / "Documents"},
      {"# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home / "Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"\n", home / "Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", home / "Documents"},
  };
  for (const Case& c : cases) {
    // Removing a file that does not exist is no error, so this also works on the first pass;
    // without it a case could read its predecessor's file.
    std::filesystem::remove(config + "/user-dirs.dirs");
    if (c.file != nullptr) WriteFileBytes(config + "/user-dirs.dirs", c.file);
    EXPECT_EQ(os::GetDocumentsDir(), c.expected) << (c.file ? c.file : "(no file)");
  }
  ScopedEnv explicitDocs("XDG_DOCUMENTS_DIR", "/data/mine");
  EXPECT_EQ(os::GetDocumentsDir(), "/data/mine");
}

TEST(Folders, ConfigHomeIgnoresARelativeValue) {
  ScopedEnv h("HOME", "/home/someone");
  {
    ScopedEnv c("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(os::GetConfigHomeDir(), "/cfg");
  }
  ScopedEnv c("XDG_CONFIG_HOME", "cfg");
  EXPECT_EQ(os::GetConfigHomeDir(), "/home/someone/.config");
}

TEST(Folders, RuntimeDirIsPrivateAndRefusesAFolderOthersCanEnter) {
  ostest::ScopedRuntimeDir runtime;
  const std::string ours = runtime.path() + "/olvex_interact";
  ASSERT_EQ(os::GetRuntimeDir(), ours);
  struct stat st {};
  ASSERT_EQ(stat(ours.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, leaving only the permissions to
  // compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Someone opened our folder to others: it is not used; the private folder under /tmp is.
  chmod(ours.c_str(), 0755);
  const std::string fallback = "/tmp/olvex_interact-" + std::to_string(geteuid());
  EXPECT_EQ(os::GetRuntimeDir(), fallback);
  // st still holds the values of the first folder, so a failed stat must stop the test here or the
  // checks below would pass on old data.
  ASSERT_EQ(stat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Any user can create names in /tmp, so the mode alone proves little; the owner must be us as
  // well.
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(Online, SeamAndEnvironmentForceTheAnswer) {
  ScopedEnv off("OLVEX_ONLINE", "0");
  EXPECT_FALSE(os::IsOnline());
  os::SetOnlineForTesting(true);
  EXPECT_TRUE(os::IsOnline()) << "the seam wins over the environment";
  os::SetOnlineForTesting(false);
  EXPECT_FALSE(os::IsOnline());
  // nullopt lifts the override, so the environment decides again, here and in later tests.
  os::SetOnlineForTesting(std::nullopt);
  ScopedEnv on("OLVEX_ONLINE", "1");
  EXPECT_TRUE(os::IsOnline());
}

TEST(OpenUrlTest, OnlyWebAndFileUrlsAreOpenable) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme matches in any letter case, and http needs a host while file does not. A bare path,
  // a leading dash or a line break is refused, since the text ends up as a program's argument.
  const Case cases[] = {
      {"http://tenant.example/#/create/room/9", true},
      {"HTTPS://Example.com/help.pdf", true},
      {"file:///opt/olvex/help.pdf", true},
      {"http://", false},
      {"ftp://example.com/", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"/etc/passwd", false},
      {"http://a.example/\nsecond-line", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(os::IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(OpenUrlTest, OpenerGetsTheUrlAsItsOnlyArgument) {
  TempDir dir;
  const std::string out = dir / "opened.txt";
  const std::string opener = dir / "opener.sh";
  // printf repeats its format for each argument, so a single argument x yields "1|x|". The rename
  // makes the output appear in one step, so the wait never sees half of it.
  WriteFileBytes(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " + out + ".part && mv " + out + ".part " + out + "\n");
  chmod(opener.c_str(), 0755);
  os::SetUrlOpenerForTesting(opener);

  // A shell would split this URL at the blank and the semicolon and run $(id); a count of 1 and
  // unchanged text show that none took part.
  ASSERT_TRUE(os::OpenUrl("https://example.com/a b?x=1;y=$(id)"));
  EXPECT_EQ(WaitForFile(out, 10000), "1|https://example.com/a b?x=1;y=$(id)|");

  // Otherwise the next wait would return at once with the first URL.
  std::filesystem::remove(out);
  // The blank must become %20 and the # must become %23, because a raw # would start a fragment
  // and cut the file name short.
  const std::string pdf = dir / "help file#1.pdf";
  WriteFileBytes(pdf, "%PDF");
  ASSERT_TRUE(os::OpenFile(pdf));
  EXPECT_EQ(WaitForFile(out, 10000), "1|file://" + dir.path() + "/help%20file%231.pdf|");

  EXPECT_FALSE(os::OpenFile(dir / "missing.pdf"));
  EXPECT_FALSE(os::OpenFile("relative.pdf"));
  EXPECT_FALSE(os::OpenUrl("mailto:someone@example.com"));
  os::SetUrlOpenerForTesting({});
}

// Nothing to open with: no opener installed, or one that finds no browser (xdg-open's status
// 3) or fails (4), is a failure the caller can tell the user about; an opener that hands over
// to a program still running is not.
TEST(OpenUrlTest, AnOpenerThatCannotOpenIsReportedAsAFailure) {
  TempDir dir;
  const auto opener = [&](const std::string& name, const std::string& body) {
    const std::string path = dir / name;
    WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  };
  // A script killed by a signal has no exit status of its own, yet must count as a failure. With
  // exec, sleep replaces the shell, so the started process itself is still running when OpenUrl
  // answers.
  const struct {
    std::string program;
    bool opened;
  } cases[] = {
      {dir / "not-installed", false},
      {opener("no-browser.sh", "exit 3"), false},
      {opener("failed.sh", "exit 4"), false},
      {opener("killed.sh", "kill -9 $$"), false},
      {opener("handed-over.sh", "exit 0"), true},
      {opener("browser-in-front.sh", "exec sleep 3"), true},
  };
  for (const auto& c : cases) {
    os::SetUrlOpenerForTesting(c.program);
    EXPECT_EQ(os::OpenUrl("https://tenant.example/#/mine/findPassword"), c.opened) << c.program;
  }
  os::SetUrlOpenerForTesting({});
}

TEST(Language, LocaleNamesGiveWindowsLanguageIds) {
  // The encoding after the dot is ignored, and the region or script picks among the Chinese ids,
  // with plain zh giving 2052. The language part must match whole: zhx_CN gets 1033, the same as C
  // and an empty name.
  const struct { const char* locale; uint16_t id; } cases[] = {
      {"zh_CN.UTF-8", 2052}, {"zh_SG", 2052}, {"zh", 2052}, {"zh-Hans", 2052}, {"zh_TW.Big5", 1028},
      {"zh_Hant", 1028},     {"zh_HK", 3076}, {"en_US.UTF-8", 1033}, {"C", 1033}, {"", 1033}, {"zhx_CN", 1033},
  };
  for (const auto& c : cases) EXPECT_EQ(os::LanguageIdOfLocale(c.locale), c.id) << c.locale;
}

TEST(Language, LcAllWinsOverLcMessagesAndLang) {
  ScopedEnv lang("LANG", "en_GB.UTF-8");
  ScopedEnv messages("LC_MESSAGES", "zh_TW.UTF-8");
  {
    ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(os::GetUserDefaultLangID(), 2052);
  }
  // LC_ALL has to be absent, not just back to its outer value, or one set on the test machine
  // would hide LC_MESSAGES. Unsetting LC_MESSAGES next lets LANG decide, and en_GB gives 1033 just
  // as en_US does.
  ScopedEnv all("LC_ALL", nullptr);
  EXPECT_EQ(os::GetUserDefaultLangID(), 1028);
  ScopedEnv noMessages("LC_MESSAGES", nullptr);
  EXPECT_EQ(os::GetUserDefaultLangID(), 1033);
}
