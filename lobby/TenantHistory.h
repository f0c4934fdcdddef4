// The remembered tenants ("tenants-cfg.ini", newest first, at most ten), and the atomic
// rewrite of a settings file that it shares with the chosen tenant (ChosenTenant.h); both
// files live in the user's settings folder.
#pragma once

#include <string>
#include <vector>

namespace lobby {

struct TenantItem {
  std::string logoUrl;   // UTF-8, may be empty
  std::u16string name;   // platform name
  std::string domain;    // UTF-8, the key of the history
};

class TenantHistory {
 public:
  static constexpr size_t kMaxEntries = 10;

  // Sections "sub0" to "sub9" in index order; empty ones and entries whose "url" is not a
  // valid host name are skipped. A missing file gives an empty history.
  static std::vector<TenantItem> Load();

  // A tenant confirmed by the back end: an entry with the same domain (byte for byte) keeps
  // its place and values and nothing changes (false); a new one goes to the front and the
  // oldest beyond ten is dropped (true: the file must be rewritten).
  static bool Confirm(std::vector<TenantItem>& list, const TenantItem& item);

  // Replaces "tenants-cfg.ini" with the list, indexes from 0, in one atomic step.
  [[nodiscard]] static bool Save(const std::vector<TenantItem>& list);
  [[nodiscard]] static bool Delete();
};

// Replaces `fileName` beside the executable by a file holding only `entries`, in one atomic
// step; false (old file untouched) on failure. No entries delete the file.
struct IniEntry {
  std::u16string section, key, value;
};
[[nodiscard]] bool RewriteIniFile(const std::u16string& fileName, const std::vector<IniEntry>& entries);

// Full path (UTF-8) of a settings file (in the user's settings folder, GetSettingsFilePath).
std::string ModuleFilePath(const std::u16string& fileName);

}  // namespace lobby
