#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using olvex::test::ReadFileBytes;
using olvex::test::TempDir;
using olvex::test::WriteFileBytes;

namespace {

// The user's settings folder, under a scratch configuration home.
class SettingsFolder {
 public:
  SettingsFolder() { GetSettingsDir(); }
  std::string path() const { return home_ / "olvex_interact"; }
  std::string operator/(const std::string& name) const { return path() + "/" + name; }
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  TempDir home_{"ini"};
  olvex::test::ScopedEnv config_{"XDG_CONFIG_HOME", home_.path()};
};

class IniFileTest : public ::testing::Test {
 protected:

  static CIniFile Open(const std::u16string& section, const std::u16string& file = u"appconfig.ini") {
    CIniFile ini(file);
    ini.SetSection(section);
    return ini;
  }
  std::string FileText(const std::string& name = "appconfig.ini") const { return ReadFileBytes(dir_ / name); }

  SettingsFolder dir_;
};

TEST_F(IniFileTest, PathIsInTheUserSettingsFolderWhichOnlyTheUserMayEnter) {
  SetModuleDirForTesting(u"/opt/olvex");
  EXPECT_EQ(WideToUtf8(CIniFile(u"init.ini").m_strPath), dir_ / "init.ini");
  SetModuleDirForTesting(u"");
  struct stat st {};
  ASSERT_EQ(stat(dir_.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A file as a Windows profile writer leaves it when the file starts with the UTF-16 mark.
std::string Utf16Le(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

struct RoundTrip {
  const char* name;
  std::u16string writeSection, writeKey, value;
  std::u16string readSection, readKey, expected;
};

TEST_F(IniFileTest, ValuesRoundTrip) {
  const RoundTrip cases[] = {
      {"plain", u"setting", u"phone.number", u"13800138000", u"setting", u"phone.number", u"13800138000"},
      {"other case", u"Setting", u"Phone.Number", u"x", u"SETTING", u"phone.NUMBER", u"x"},
      {"chinese", u"companyinfo", u"name", u"演示学校", u"companyinfo", u"name", u"演示学校"},
      {"empty", u"setting", u"password", u"", u"setting", u"password", u""},
      {"brackets", u"sub0", u"url", u"[sub1]", u"sub0", u"url", u"[sub1]"},
      {"equals", u"sub0", u"logo", u"https://x/?a=b&c=[d]", u"sub0", u"logo", u"https://x/?a=b&c=[d]"},
      {"blanks kept", u"setting", u"k", u"  padded  ", u"setting", u"k", u"  padded  "},
      {"quotes kept", u"setting", u"k", u"\"quoted\"", u"setting", u"k", u"\"quoted\""},
      {"LF", u"setting", u"k", u"one\ntwo", u"setting", u"k", u"one two"},
      {"CR LF", u"setting", u"k", u"one\r\ntwo\rthree", u"setting", u"k", u"one two three"},
      {"no such key", u"setting", u"k", u"v", u"setting", u"other", u""},
      {"no such section", u"setting", u"k", u"v", u"settings", u"k", u""},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    CIniFile writer = Open(c.writeSection);
    ASSERT_TRUE(writer.WriteString(c.writeKey, c.value));
    EXPECT_EQ(WideToUtf8(Open(c.readSection).ReadString(c.readKey)), WideToUtf8(c.expected));
    unlink((dir_ / "appconfig.ini").c_str());
  }
}

TEST_F(IniFileTest, AValueCannotCreateAKeyOrSection) {
  CIniFile ini = Open(u"setting");
  ASSERT_TRUE(ini.WriteString(u"phone.number", u"1\n[setting]\nsave.pwd=1\r\n[evil]\r\nx=1"));
  EXPECT_EQ(ini.ReadInt(u"save.pwd", 0), 0);
  EXPECT_EQ(Open(u"evil").ReadString(u"x"), u"");
  EXPECT_EQ(WideToUtf8(ini.ReadString(u"phone.number")), "1 [setting] save.pwd=1 [evil] x=1");
  EXPECT_EQ(FileText(), "[setting]\nphone.number=1 [setting] save.pwd=1 [evil] x=1\n");
}

TEST_F(IniFileTest, UnsafeKeysAndSectionsAreRefused) {
  WriteFileBytes(dir_ / "appconfig.ini", "[setting]\nsave.pwd=1\n");
  const struct {
    std::u16string section, key;
  } cases[] = {{u"setting", u"a=b"}, {u"setting", u"a\nb"}, {u"setting", u"[x]"}, {u"setting", u""},
               {u"a]b", u"k"},       {u"a\nb", u"k"},       {u"", u"k"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Open(c.section).WriteString(c.key, u"v")) << WideToUtf8(c.section) << "/" << WideToUtf8(c.key);
  }
  EXPECT_EQ(FileText(), "[setting]\nsave.pwd=1\n");
}

TEST_F(IniFileTest, LongValueReadsBackAsItsFirst1023Characters) {
  CIniFile ini = Open(u"setting");
  const std::u16string value = std::u16string(1000, u'1') + std::u16string(500, u'号');
  ASSERT_TRUE(ini.WriteString(u"phone.number", value));
  EXPECT_EQ(ini.ReadString(u"phone.number"), value.substr(0, 1023));

  // A cut through a surrogate pair keeps the whole characters before it only.
  const std::u16string pairs = std::u16string(1022, u'a') + u"\U0001F600\U0001F600";
  ASSERT_TRUE(ini.WriteString(u"k", pairs));
  EXPECT_EQ(ini.ReadString(u"k"), std::u16string(1022, u'a'));
}

TEST_F(IniFileTest, IntegersFollowTheProfileRules) {
  const struct {
    const char* stored;
    int32_t expected;
  } cases[] = {
      {"12", 12},   {"0x10", 16},     {"0X1f", 31}, {" 7", 7},   {"abc", 0},         {"-3", -3},
      {"+4", 4},    {"12abc", 12},    {"1 2", 1},   {"0x", 0},   {"-0x10", -16},     {"\"5\"", 5},
      {"4294967295", -1},              {"", 99},     {"2147483648", INT32_MIN},
  };
  std::string file = "[setting]\n";
  const auto key = [](size_t i) { return std::string("k").append(std::to_string(i)); };
  for (size_t i = 0; i < std::size(cases); ++i) file.append(key(i)).append("=").append(cases[i].stored).append("\n");
  WriteFileBytes(dir_ / "appconfig.ini", file);
  CIniFile ini = Open(u"setting");
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ini.ReadInt(Utf8ToWide(key(i)), 99), cases[i].expected) << cases[i].stored;
  }
  EXPECT_EQ(ini.ReadInt(u"missing", 99), 99);

  ASSERT_TRUE(ini.WriteInt(u"camera.open", -42));
  EXPECT_EQ(ini.ReadInt(u"camera.open", 0), -42);
  EXPECT_EQ(ini.ReadString(u"camera.open"), u"-42");
}

TEST_F(IniFileTest, ExistingFilesOfOtherWritersAreRead) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", "[companyinfo]\r\ndomain=demo.example\r\n"},
      {"UTF-8 BOM", "\xEF\xBB\xBF[companyinfo]\ndomain=demo.example"},
      {"blanks and comments", "; saved\n  [ companyinfo ]  \n\n  domain =  demo.example  \n"},
      {"UTF-16LE", Utf16Le(u"\xFEFF[companyinfo]\r\ndomain=demo.example\r\n")},
      {"first of duplicates", "[companyinfo]\ndomain=demo.example\ndomain=other\n[companyinfo]\ndomain=third\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir_ / "init.ini", c.bytes);
    EXPECT_EQ(Open(u"companyinfo", u"init.ini").ReadString(u"domain"), u"demo.example");
  }
}

TEST_F(IniFileTest, WriteEditsInPlaceAndKeepsTheRest) {
  WriteFileBytes(dir_ / "tenants-cfg.ini", "; history\n[sub0]\nurl=a\n\n[SUB1]\nurl=b\nname=B\n");
  ASSERT_TRUE(Open(u"sub0", u"tenants-cfg.ini").WriteString(u"name", u"A"));
  ASSERT_TRUE(Open(u"sub1", u"tenants-cfg.ini").WriteString(u"URL", u"c"));
  ASSERT_TRUE(Open(u"sub2", u"tenants-cfg.ini").WriteString(u"url", u"d"));
  EXPECT_EQ(FileText("tenants-cfg.ini"), "; history\n[sub0]\nurl=a\nname=A\n\n[SUB1]\nURL=c\nname=B\n[sub2]\nurl=d\n");
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsCreatedOnWrite) {
  CIniFile ini = Open(u"setting");
  EXPECT_EQ(ini.ReadString(u"phone.number"), u"");
  EXPECT_EQ(ini.ReadInt(u"save.pwd", 0), 0);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{});
  ASSERT_TRUE(ini.WriteInt(u"save.pwd", 1));
  EXPECT_EQ(FileText(), "[setting]\nsave.pwd=1\n");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"appconfig.ini"});  // no temporary left behind
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile) {
  const std::string old = "[setting]\nphone.number=13800138000\n";
  WriteFileBytes(dir_ / "appconfig.ini", old);
  CIniFile ini = Open(u"setting");

  // The file system refuses to grow the new file (works for every user, root included).
  {
    olvex::test::FileSizeLimit limit(16);
    ASSERT_TRUE(limit.active());
    const bool written = ini.WriteString(u"phone.number", u"13900139000");
    limit.Lift();
    EXPECT_FALSE(written);
  }
  EXPECT_EQ(FileText(), old);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"appconfig.ini"});

  // The settings folder cannot be made (a file stands where its parent should be).
  olvex::test::ScopedEnv blocked("XDG_CONFIG_HOME", dir_ / "appconfig.ini");
  EXPECT_FALSE(Open(u"setting").WriteString(u"k", u"v"));

}

TEST_F(IniFileTest, ReadOnlyFolderFailsTheWriteAndKeepsTheFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const std::string old = "[setting]\nphone.number=13800138000\n";
  WriteFileBytes(dir_ / "appconfig.ini", old);
  CIniFile ini = Open(u"setting");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0500), 0);
  EXPECT_FALSE(ini.WriteString(u"phone.number", u"13900139000"));
  chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(FileText(), old);
}

TEST_F(IniFileTest, ReplacedFileKeepsItsPermissions) {
  WriteFileBytes(dir_ / "appconfig.ini", "[setting]\n");
  ASSERT_EQ(chmod((dir_ / "appconfig.ini").c_str(), 0640), 0);
  ASSERT_TRUE(Open(u"setting").WriteInt(u"save.pwd", 1));
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "appconfig.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
