/*
 * Keeps the list of remembered tenants in an ini file with one numbered section per tenant. Load
 * turns the file into a vector, Confirm changes only that vector, and Save writes it back, so a
 * caller must call Save after Confirm returns true. The class holds no state of its own; the
 * caller owns the list.
 */
#include "lobby/TenantHistory.h"

#include <filesystem>
#include <system_error>

#include "app/IniDocument.h"
#include "app/IniFile.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "lobby/TenantRules.h"

namespace lobby {

namespace {

constexpr const char16_t* kHistoryFile = u"tenants-cfg.ini";

std::u16string SubSection(size_t index) { return u"sub" + Utf8ToWide(std::to_string(index)); }

bool Exists(const std::u16string& fileName) {
  // With the error_code overload a failing lookup gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(ModuleFilePath(fileName), ec);
}

}  // namespace

std::string ModuleFilePath(const std::u16string& fileName) { return WideToUtf8(GetSettingsFilePath(fileName)); }

std::vector<TenantItem> TenantHistory::Load() {
  std::vector<TenantItem> list;
  if (!Exists(kHistoryFile)) return list;
  CIniFile ini(kHistoryFile);
  // Each of the ten sections is tried, so a gap such as a missing "sub3" does not hide "sub4".
  for (size_t i = 0; i < kMaxEntries; ++i) {
    ini.SetSection(SubSection(i));
    const std::u16string url = ini.ReadString(u"url");
    if (url.empty() || !IsValidHostName(url)) continue;
    list.push_back({WideToUtf8(ini.ReadString(u"logo")), ini.ReadString(u"name"), WideToUtf8(url)});
  }
  return list;
}

bool TenantHistory::Confirm(std::vector<TenantItem>& list, const TenantItem& item) {
  for (const TenantItem& t : list) {
    if (t.domain == item.domain) return false;
  }
  list.insert(list.begin(), item);
  // With ten entries the insertion makes eleven, and the resize drops the last one, index 10.
  if (list.size() > kMaxEntries) list.resize(kMaxEntries);
  return true;
}

bool TenantHistory::Save(const std::vector<TenantItem>& list) {
  std::vector<IniEntry> entries;
  for (size_t i = 0; i < list.size() && i < kMaxEntries; ++i) {
    const std::u16string section = SubSection(i);
    entries.push_back({section, u"url", Utf8ToWide(list[i].domain)});
    entries.push_back({section, u"name", list[i].name});
    entries.push_back({section, u"logo", Utf8ToWide(list[i].logoUrl)});
  }
  return RewriteIniFile(kHistoryFile, entries);
}

bool TenantHistory::Delete() {
  std::error_code ec;
  std::filesystem::remove(ModuleFilePath(kHistoryFile), ec);
  // Removing a file that does not exist sets no error, so deleting an empty history succeeds.
  return !ec;
}

bool RewriteIniFile(const std::u16string& fileName, const std::vector<IniEntry>& entries) {
  std::error_code ec;
  if (entries.empty()) {
    std::filesystem::remove(ModuleFilePath(fileName), ec);
    return !ec;
  }
  // Built whole in memory and saved once: the save replaces the file atomically.
  IniDocument doc;
  for (const IniEntry& e : entries) {
    // A refused entry ends the rewrite before Save, which leaves the old file as it was.
    if (!doc.Set(WideToUtf8(e.section), WideToUtf8(e.key), WideToUtf8(e.value))) return false;
  }
  return doc.Save(ModuleFilePath(fileName));
}

}  // namespace lobby
