/*
 * Keeps the confirmed tenant in one ini section, where a non-empty domain decides whether a tenant
 * exists at all. Writing a choice replaces the whole file, while branding is merged into the file
 * already there.
 */
#include "lobby/ChosenTenant.h"

#include "app/IniDocument.h"
#include "app/IniFile.h"
#include "app/TextUtil.h"
#include "lobby/TenantHistory.h"

namespace lobby {

namespace {

constexpr const char16_t* kInitFile = u"init.ini";
constexpr const char16_t* kCompanySection = u"companyinfo";

}  // namespace

bool ReadChosenTenant(ChosenTenant& out) {
  CIniFile ini(kInitFile);
  ini.SetSection(kCompanySection);
  // Read into a local first, so `out` keeps its old value when there is no domain.
  ChosenTenant t{ini.ReadString(u"domain"), ini.ReadString(u"name"), ini.ReadString(u"logo")};
  if (t.domain.empty()) return false;
  out = std::move(t);
  return true;
}

bool HasChosenTenant() {
  ChosenTenant t;
  return ReadChosenTenant(t);
}

bool WriteChosenTenant(const ChosenTenant& t) {
  return RewriteIniFile(kInitFile, {{kCompanySection, u"domain", t.domain},
                                    {kCompanySection, u"name", t.name},
                                    {kCompanySection, u"logo", t.logo}});
}

bool StoreTenantBranding(const std::u16string& color, const std::u16string& logo, const std::u16string& name) {
  if (!HasChosenTenant()) return false;
  const std::string path = WideToUtf8(CIniFile(kInitFile).Path());
  IniDocument doc;
  if (!doc.Load(path)) return false;  // never overwrite a file that could not be read
  const std::string section = WideToUtf8(kCompanySection);
  // The chain stops at the first failure, so Save runs only after all three keys were set.
  return doc.Set(section, "color", WideToUtf8(color)) && doc.Set(section, "logo", WideToUtf8(logo)) &&
         doc.Set(section, "name", WideToUtf8(name)) && doc.Save(path);
}

}  // namespace lobby
