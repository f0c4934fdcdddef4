/*
 * Tests the list of earlier tenants in tenants-cfg.ini and the chosen tenant in init.ini, each
 * test in its own ScratchModuleDir. The list is a vector with the newest tenant in front: Confirm
 * updates it and returns whether it changed, Save writes it out and Load reads it back. Several
 * checks open the file with CIniFile as well, so that the layout on disk is tested and not just
 * the round trip.
 */
#include "lobby/TenantHistory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "lobby/ChosenTenant.h"
#include "app/TextUtil.h"
#include "tests/lobby/LobbyTestUtil.h"

namespace lobby {
namespace {

// Puts i into all three fields, so a mixed-up entry shows. The initializer goes by position: logo
// address, name, domain.
TenantItem Item(int i) {
  const std::string d = "t" + std::to_string(i) + ".olvex.example";
  return {"https://cdn.example/" + std::to_string(i) + ".png", u"学校" + Utf8ToWide(std::to_string(i)), d};
}

std::vector<std::string> Domains(const std::vector<TenantItem>& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t.domain);
  return out;
}

TEST(TenantHistory, EleventhTenantDropsTheOldestAndReconfirmKeepsPlace) {
  lobby_test::ScratchModuleDir dir;
  std::vector<TenantItem> list;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(TenantHistory::Confirm(list, Item(i)));
    ASSERT_TRUE(TenantHistory::Save(list));
  }
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front().domain, "t9.olvex.example");

  // Confirming a known tenant again changes nothing, not even its stored name.
  TenantItem again = Item(4);
  again.name = u"改名";
  const std::string before = dir.Read("tenants-cfg.ini");
  EXPECT_FALSE(TenantHistory::Confirm(list, again));
  // Each new tenant goes in front, so after ten of them Item(i) is at index 9 - i, and Item(4) is
  // at 5.
  EXPECT_EQ(list[5].name, u"学校4");

  ASSERT_TRUE(TenantHistory::Confirm(list, Item(10)));
  ASSERT_TRUE(TenantHistory::Save(list));
  EXPECT_NE(dir.Read("tenants-cfg.ini"), before);
  const auto loaded = TenantHistory::Load();
  ASSERT_EQ(loaded.size(), 10u);
  EXPECT_EQ(loaded.front().domain, "t10.olvex.example");
  EXPECT_EQ(loaded.back().domain, "t1.olvex.example");  // t0, the oldest, is gone
  EXPECT_EQ(loaded.front().name, u"学校10");
  EXPECT_EQ(loaded.front().logoUrl, "https://cdn.example/10.png");
  CIniFile ini(u"tenants-cfg.ini");
  // Sections count from 0, so ten tenants fill sub0 to sub9, and an empty sub10 shows that no
  // eleventh was written.
  ini.SetSection(u"sub9");
  EXPECT_EQ(ini.ReadString(u"url"), u"t1.olvex.example");
  ini.SetSection(u"sub10");
  EXPECT_TRUE(ini.ReadString(u"url").empty());
  // No temporary file is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.SettingsDir())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tenants-cfg.ini"});
}

TEST(TenantHistory, GapsAndBadEntriesAreSkippedOnRead) {
  lobby_test::ScratchModuleDir dir;
  // Missing sections such as sub1 must not end the reading. sub2 has no domain and sub5 has a path
  // instead of a host name. sub11 has a good domain but lies beyond sub9, the last section a full
  // list uses.
  dir.Write("tenants-cfg.ini",
            "[sub0]\nurl=a.olvex.example\nname=A\nlogo=\n"
            "[sub2]\nurl=\nname=ghost\n"
            "[sub3]\nurl=b.olvex.example\nname=B\nlogo=https://cdn.example/b.png\n"
            "[sub5]\nurl=../../x\nname=bad\n"
            "[sub11]\nurl=c.olvex.example\n");
  auto list = TenantHistory::Load();
  EXPECT_EQ(Domains(list), (std::vector<std::string>{"a.olvex.example", "b.olvex.example"}));
  // The next rewrite closes the gap behind the new tenant.
  ASSERT_TRUE(TenantHistory::Confirm(list, Item(7)));
  ASSERT_TRUE(TenantHistory::Save(list));
  CIniFile ini(u"tenants-cfg.ini");
  // The list is now t7, a, b, written as sub0, sub1, sub2, so b moves down from sub3 and takes the
  // place of the entry without a domain.
  ini.SetSection(u"sub2");
  EXPECT_EQ(ini.ReadString(u"url"), u"b.olvex.example");
  EXPECT_EQ(ini.ReadString(u"logo"), u"https://cdn.example/b.png");

  ASSERT_TRUE(TenantHistory::Delete());
  EXPECT_FALSE(dir.Has("tenants-cfg.ini"));
  EXPECT_TRUE(TenantHistory::Load().empty());
}

TEST(TenantHistory, InitFileWithoutDomainCountsAsMissing) {
  lobby_test::ScratchModuleDir dir;
  ChosenTenant t;
  EXPECT_FALSE(ReadChosenTenant(t));
  // A name alone is not enough: the domain decides whether a tenant counts as chosen.
  dir.Write("init.ini", "[companyinfo]\nname=X\n");
  EXPECT_FALSE(HasChosenTenant());
  EXPECT_FALSE(ReadChosenTenant(t));
  EXPECT_FALSE(StoreTenantBranding(u"#000", u"", u"Y")) << "no branding for no tenant";

  // Rewriting keeps only the three keys, replacing e.g. an old colour.
  dir.Write("init.ini", "[companyinfo]\ncolor=#fff\ndomain=old.olvex.example\n");
  ASSERT_TRUE(WriteChosenTenant({u"a.olvex.example", u"甲校", u"https://cdn.example/a.png"}));
  ASSERT_TRUE(ReadChosenTenant(t));
  EXPECT_EQ(t.domain, u"a.olvex.example");
  EXPECT_EQ(t.name, u"甲校");
  EXPECT_EQ(t.logo, u"https://cdn.example/a.png");
  CIniFile ini(u"init.ini");
  ini.SetSection(u"companyinfo");
  EXPECT_TRUE(ini.ReadString(u"color").empty());

  // The company information's branding goes in beside the domain, in one write.
  ASSERT_TRUE(StoreTenantBranding(u"#32c27c", u"https://cdn.example/b.png", u"乙校"));
  ASSERT_TRUE(ReadChosenTenant(t));
  EXPECT_EQ(t.domain, u"a.olvex.example");
  EXPECT_EQ(t.name, u"乙校");
  EXPECT_EQ(t.logo, u"https://cdn.example/b.png");
  // This ini object was made before the branding was stored and is still set to companyinfo, so
  // the check also needs ReadString to see what was written since.
  EXPECT_EQ(ini.ReadString(u"color"), u"#32c27c");
}

}  // namespace
}  // namespace lobby
