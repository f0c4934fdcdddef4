#include "platform/os/Language.h"

#include <cstdlib>
#include <string>

namespace platform::os {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

uint16_t LanguageIdOfLocale(std::string_view locale) {
  // "zh_CN.UTF-8@euro": the language and region before the code set and modifier.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::string l = Lower(locale);
  if (l.size() < 2 || l.compare(0, 2, "zh") != 0 || (l.size() > 2 && l[2] != '_' && l[2] != '-'))
    return kLangEnglishUs;
  const std::string region = l.size() > 3 ? l.substr(3) : std::string();
  if (region == "tw" || region == "hant" || region == "hant_tw" || region == "hant-tw") return kLangChineseTraditional;
  if (region == "hk" || region == "hant_hk" || region == "hant-hk") return kLangChineseHongKong;
  if (region == "mo" || region == "hant_mo" || region == "hant-mo") return kLangChineseMacau;
  return kLangChineseSimplified;
}

uint16_t GetUserDefaultLangID() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return LanguageIdOfLocale(v);
  }
  return kLangEnglishUs;
}

}  // namespace platform::os
