#include <gtest/gtest.h>

#include "BuildDefaults.h"
#include "app/BuildSettings.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

using olvex::test::TempDir;
using olvex::test::WriteFileBytes;

namespace {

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
  EXPECT_EQ(s.hostTest, "localhost:4443");
  EXPECT_EQ(s.suffixSecond, ".s.example");
  EXPECT_EQ(s.imAppIdProduction, 1400123456u);
  // Unusable numbers keep the compiled-in value.
  EXPECT_EQ(s.imAppIdSecond, std::stoul(build_defaults::kImAppIdSecond));
  EXPECT_EQ(s.imAppIdTest, std::stoul(build_defaults::kImAppIdTest));
  EXPECT_EQ(s.defaultGroupId, "123456789012345678");
  EXPECT_EQ(s.publisherKeys, (std::vector<std::string>{"aa11", "bb22"}));
  EXPECT_EQ(s.netConnectTo,
            (std::vector<std::string>{"pics.example:443:localhost:4443", "cdn.example:443:localhost:4443"}));
  EXPECT_EQ(s.caBundle, "/tmp/ca.pem");
  EXPECT_EQ(s.hostProduction, build_defaults::kHostProduction);
  EXPECT_EQ(s.fileVersion, build_defaults::kFileVersion);
}

TEST(BuildSettingsTest, WithoutOverrideTheCompiledValuesHold) {
  for (const char* path : {"", "/nonexistent/build.ini"}) {
    const BuildSettings s = BuildSettings::Load(path);
    EXPECT_EQ(s.hostTest, build_defaults::kHostTest);
    EXPECT_EQ(s.imAppIdTest, std::stoul(build_defaults::kImAppIdTest));
    EXPECT_EQ(s.defaultGroupId, build_defaults::kDefaultGroupId);
    EXPECT_TRUE(s.netConnectTo.empty());
  }
}

}  // namespace
