/*
 * Reads and writes the login settings in one section of the ini file. Reading goes through
 * CIniFile, while the writers share Store, which loads the whole document, changes the given keys
 * and saves once, so related keys change together.
 */
#include "lobby/LoginSettings.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <utility>

#include "app/IniDocument.h"
#include "app/IniFile.h"
#include "app/TextUtil.h"

namespace lobby {

namespace {

constexpr const char16_t* kAppConfig = u"appconfig.ini";
constexpr const char* kSection = "setting";

std::string AppConfigPath() { return WideToUtf8(CIniFile(kAppConfig).Path()); }

bool Store(std::initializer_list<std::pair<const char*, std::string>> values) {
  const std::string path = AppConfigPath();
  IniDocument doc;
  if (!doc.Load(path)) return false;  // never overwrite a file that could not be read
  for (const auto& [key, value] : values) {
    // Returning here drops the changes made so far, since they exist in memory alone until Save.
    if (!doc.Set(kSection, key, value)) return false;
  }
  return doc.Save(path);
}

}  // namespace

std::optional<StoredLogin> ReadStoredLogin() {
  // The error code overload does not throw; a path that cannot be examined counts as no file.
  std::error_code ec;
  if (!std::filesystem::exists(AppConfigPath(), ec)) return std::nullopt;
  CIniFile ini(kAppConfig);
  ini.SetSection(Utf8ToWide(kSection));
  StoredLogin login;
  login.phone = ini.ReadString(u"phone.number");
  // A missing key reads 0, so remembering is off unless the file says 1.
  login.remember = ini.ReadInt(u"save.pwd", 0) == 1;
  login.passwordBlob = WideToUtf8(ini.ReadString(u"password"));
  return login;
}

bool StorePhone(const std::u16string& phone) { return Store({{"phone.number", WideToUtf8(phone)}}); }

bool StoreRememberChoice(bool remember) {
  if (remember) return Store({{"save.pwd", "1"}});
  return Store({{"save.pwd", "0"}, {"password", ""}});
}

bool StorePasswordBlob(const std::string& blob) { return Store({{"password", blob}}); }

}  // namespace lobby
