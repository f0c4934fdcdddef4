// The update window's rules as tables: the version comparison, the progress texts and the
// installer's file name.
#include <gtest/gtest.h>

#include <string>

#include "app/TextUtil.h"
#include "lobby/UpdateRules.h"

namespace {

// Runs three functions of the lobby namespace over tables of inputs and expected results: the
// version comparison, the progress texts with their percentage, and the file name taken from a
// URL. The functions are called directly, with no window or network, and a failing row is named by
// its input in the message.
struct VersionCase {
  const char* remote;
  const char* local;
  bool newer;
};

TEST(UpdateRules, VersionsCompareAsFourIntegers) {
  const VersionCase cases[] = {
      {"1.0.5.1", "1.0.5.0", true},   {"1.0.6.0", "1.0.5.0", true},   {"1.1.0.0", "1.0.5.0", true},
      {"2.0.0.0", "1.0.5.0", true},   {"1.0.5.0", "1.0.5.0", false},  {"1.0.4.9", "1.0.5.0", false},
      {"0.9.9.9", "1.0.5.0", false},  {"1.0.10.0", "1.0.5.0", true},  // integers, not text
      {"1.0.5.0.7", "1.0.5.0", false},                                 // only four parts count
      {"1.0.5.0.7", "1.0.4.0", true},
      {"", "1.0.5.0", false},         {"1.0.6.0", "", false},
      {"1.0.6", "1.0.5.0", true},     {"1.0.5", "1.0.5.0", false},     // missing parts are 0
      {"2", "1.0.5.0", false},                                         // no "." at all: 0.0.0.0
      {"1.0.x.9", "1.0.0.8", true},   {"a.b.c.d", "0.0.0.0", false},   // letters read as atoi does
      {"1.0.6beta.0", "1.0.5.0", true},
      {"-1.0.0.0", "0.0.0.0", false}, {"99999999999.0.0.0", "2147483647.0.0.0", false},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(lobby::IsNewerVersion(c.remote, c.local), c.newer) << c.remote << " vs " << c.local;
  }
}

struct ProgressCase {
  uint32_t received;
  uint32_t total;
  const char* receivedText;
  const char* totalText;
  int percent;
};

TEST(UpdateRules, ProgressInMegabytesOfAMillionBytes) {
  // Text and percentage round differently: 2621439 of 2621440 shows 2.6MB on both sides yet stays
  // at 99. The last row needs wider arithmetic, because 4294967295 times 100 does not fit in 32
  // bits.
  const ProgressCase cases[] = {
      {25600000, 25600000, "25.6MB", "/25.6MB", 100},
      {0, 25600000, "0.0MB", "/25.6MB", 0},
      {12800000, 25600000, "12.8MB", "/25.6MB", 50},
      {1048576, 2621440, "1.0MB", "/2.6MB", 40},
      {2621439, 2621440, "2.6MB", "/2.6MB", 99},  // cut toward zero until all arrived
      {0, 0, "0.0MB", "/0.0MB", 100},             // nothing announced yet: no division
      {4294967295u, 4294967295u, "4295.0MB", "/4295.0MB", 100},
  };
  for (const ProgressCase& c : cases) {
    const lobby::ProgressTexts t = lobby::MakeProgressTexts(c.received, c.total);
    EXPECT_EQ(WideToUtf8(t.received), c.receivedText) << c.received;
    EXPECT_EQ(WideToUtf8(t.total), c.totalText) << c.total;
    EXPECT_EQ(t.percent, c.percent) << c.received << "/" << c.total;
  }
}

TEST(UpdateRules, TheFileNameIsTheLastSegmentAndNeverAPath) {
  // Percent escapes stay undecoded, so "%2f" cannot turn into a separator. In "..\..\x.deb" both
  // ".." and both backslashes become "_", which gives "____x.deb". The row with a zero byte passes
  // its length of 19, since the literal would otherwise end at that byte.
  const std::pair<std::string, std::string> cases[] = {
      {"https://downloads.olvex.example/updates/setup.exe", "setup.exe"},
      {"https://h/updates/olvex-interact_1.0.6.0_amd64.deb", "olvex-interact_1.0.6.0_amd64.deb"},
      {"https://h/a/setup.deb?token=1#x", "setup.deb"},
      {"https://h/updates/", "update.deb"},
      {"https://h/updates/..", "_"},
      {"https://h/updates/.", "update.deb"},
      {"https://h/updates/..%2f..%2fetc", "_%2f_%2fetc"},
      {"https://h/updates/..\\..\\x.deb", "____x.deb"},
      {"https://h/u/a..b.deb", "a_b.deb"},
      {"https://h/u/.hidden.deb", "hidden.deb"},
      {std::string("https://h/u/a\0b.deb", 19), "a_b.deb"},
      {"https://h/u/tab\there.deb", "tab_here.deb"},
      {"no-slash-at-all.deb", "no-slash-at-all.deb"},
  };
  for (const auto& [url, expected] : cases) {
    const std::string name = lobby::InstallerFileName(url);
    EXPECT_EQ(name, expected) << url;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find('\\'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
    EXPECT_EQ(name.find('\0'), std::string::npos);
  }
  // The segment is 304 characters long and is cut to 200.
  const std::string longName = lobby::InstallerFileName("https://h/u/" + std::string(300, 'a') + ".deb");
  EXPECT_EQ(longName.size(), 200u);
}

}  // namespace
