// The user's language as a Windows language identifier, read from the locale the user runs
// under (LC_ALL, then LC_MESSAGES, then LANG, as the C library reads them).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::os {

inline constexpr uint16_t kLangChineseSimplified = 2052;   // zh_CN, zh_SG
inline constexpr uint16_t kLangChineseTraditional = 1028;  // zh_TW
inline constexpr uint16_t kLangChineseHongKong = 3076;     // zh_HK
inline constexpr uint16_t kLangChineseMacau = 5124;        // zh_MO
inline constexpr uint16_t kLangEnglishUs = 1033;           // everything else

// The identifier of a locale name such as "zh_CN.UTF-8" or "zh-TW"; a bare "zh" or "zh_Hans"
// is simplified Chinese, "zh_Hant" traditional; any other name (also "C" and "") English.
uint16_t LanguageIdOfLocale(std::string_view locale);

// The user's default language identifier (GetUserDefaultLangID).
uint16_t GetUserDefaultLangID();

}  // namespace platform::os
