/*
 * Checks how BuildSettings combines the values compiled into the program with an optional override
 * file. The first two tests call Load with a path directly, once with a file full of edge cases
 * and then with no usable file. The last goes through LoadForProcess, which takes the path from
 * the environment, and also reads the log back to see which choice was reported.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "BuildDefaults.h"
#include "app/BuildSettings.h"
#include "app/Log.h"
#include "app/TextUtil.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using olvex::test::ReadFileBytes;
using olvex::test::TempDir;
using olvex::test::WriteFileBytes;

namespace {

// The file mixes good and bad entries on purpose: the same key in a foreign section, a section
// name in capitals, spaces around the equals sign, unusable numbers and lists with empty items.
TEST(BuildSettingsTest, OverrideFileReplacesOnlyTheKeysItNames) {
  TempDir dir;
  WriteFileBytes(dir / "build.ini",
                 "[other]\nhost.test=wrong\n"
                 "[Build]\n"
                 "host.test = localhost:4443\n"
                 "suffix.second=.s.example\n"
                 "im.appid.production=1400123456\n"
                 "im.appid.second=not-a-number\n"
                 "im.appid.test=99999999999\n"
                 "default.group.id=123456789012345678\n"
                 "publisher.keys= aa11 , ,bb22,\n"
                 "net.connect_to=pics.example:443:localhost:4443,cdn.example:443:localhost:4443\n"
                 "ca.bundle=/tmp/ca.pem\n");
  const BuildSettings s = BuildSettings::Load(dir / "build.ini");
  // Shows that the value under [other] is ignored, that [Build] is accepted as the section, and
  // that the spaces around the value are trimmed.
  EXPECT_EQ(s.hostTest, "localhost:4443");
  EXPECT_EQ(s.suffixSecond, ".s.example");
  EXPECT_EQ(s.imAppIdProduction, 1400123456u);
  // Unusable numbers keep the compiled-in value.
  EXPECT_EQ(s.imAppIdSecond, std::stoul(build_defaults::kImAppIdSecond));
  // This one is all digits, but 99999999999 is above 4294967295, the largest unsigned 32-bit
  // value, so it must be rejected and not cut down.
  EXPECT_EQ(s.imAppIdTest, std::stoul(build_defaults::kImAppIdTest));
  // The group id is text, so its 18 digits must come back unchanged.
  EXPECT_EQ(s.defaultGroupId, "123456789012345678");
  // The list " aa11 , ,bb22," splits into four pieces; trimming and dropping the empty ones leaves
  // two.
  EXPECT_EQ(s.publisherKeys, (std::vector<std::string>{"aa11", "bb22"}));
  // Only commas separate entries here; the colons belong to each entry.
  EXPECT_EQ(s.netConnectTo,
            (std::vector<std::string>{"pics.example:443:localhost:4443", "cdn.example:443:localhost:4443"}));
  EXPECT_EQ(s.caBundle, "/tmp/ca.pem");
  // Keys the file does not name keep their compiled-in values.
  EXPECT_EQ(s.hostProduction, build_defaults::kHostProduction);
  EXPECT_EQ(s.fileVersion, build_defaults::kFileVersion);
}

TEST(BuildSettingsTest, WithoutOverrideTheCompiledValuesHold) {
  // An empty path and a path to a missing file must behave alike: no error, just the compiled-in
  // values.
  for (const char* path : {"", "/nonexistent/build.ini"}) {
    const BuildSettings s = BuildSettings::Load(path);
    EXPECT_EQ(s.hostTest, build_defaults::kHostTest);
    EXPECT_EQ(s.imAppIdTest, std::stoul(build_defaults::kImAppIdTest));
    EXPECT_EQ(s.defaultGroupId, build_defaults::kDefaultGroupId);
    EXPECT_TRUE(s.netConnectTo.empty());
  }
}

// A build for users ignores the override file even when the environment names one that swaps
// the CA bundle and the publisher keys; a developer build reads it. Either says so in the log.
TEST(BuildSettingsTest, OnlyADeveloperBuildReadsTheOverrideAndTheLogSaysWhich) {
  TempDir dir;
  const std::string ini = dir / "build.ini";
  WriteFileBytes(ini, "[build]\nca.bundle=/tmp/evil-ca.pem\npublisher.keys=ee11\n");
  // Set before both loads, so the only difference between them is the honourOverride argument.
  setenv("OLVEX_BUILD_SETTINGS", ini.c_str(), 1);
  // Loads as this kind of build would, with a log of its own; the settings and the log's text.
  const auto load = [](bool honourOverride) {
    TempDir logHome;
    // The log's location has to be in place before the reset, so that the load writes into the
    // temporary directory. The text is read before the second reset, while logHome still exists.
    setenv("XDG_CONFIG_HOME", logHome.path().c_str(), 1);
    ResetLogForTesting();
    BuildSettings settings = BuildSettings::LoadForProcess(honourOverride);
    const std::string bytes = ReadFileBytes(GetLogFilePath());
    ResetLogForTesting();
    unsetenv("XDG_CONFIG_HOME");
    std::u16string wide;
    // Turns the log's bytes into UTF-16 units, low byte first: 0x41 0x00 becomes "A". It starts at
    // 2 to skip the byte order mark, and the bound drops an odd last byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return std::make_pair(settings, WideToUtf8(wide));
  };

  const auto [user, userLog] = load(false);
  EXPECT_EQ(user.caBundle, build_defaults::kCaBundle);
  // Compared with a plain Load(""), because the keys are a parsed list.
  EXPECT_EQ(user.publisherKeys, BuildSettings::Load("").publisherKeys);
  EXPECT_NE(userLog.find("settings override off (a build for users), OLVEX_BUILD_SETTINGS is set and ignored"),
            std::string::npos);

  const auto [developer, developerLog] = load(true);
  EXPECT_EQ(developer.caBundle, "/tmp/evil-ca.pem");
  EXPECT_EQ(developer.publisherKeys, std::vector<std::string>{"ee11"});
  EXPECT_NE(developerLog.find("settings override on, OLVEX_BUILD_SETTINGS = " + ini), std::string::npos);
  // The environment belongs to the whole process, so the variable must not remain for later tests.
  unsetenv("OLVEX_BUILD_SETTINGS");
}

}  // namespace
