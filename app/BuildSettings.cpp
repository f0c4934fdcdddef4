/*
 * Builds the settings in two layers: the values compiled in through build_defaults, then whatever
 * keys the "build" section of an INI file supplies. Get() runs LoadForProcess once and keeps the
 * result, and LoadForProcess decides whether a path from the environment ever reaches Load. A key
 * absent from the file leaves the compiled-in value alone, so a file may hold just the keys it
 * changes.
 */
#include "app/BuildSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "BuildDefaults.h"
#include "app/IniDocument.h"
#include "app/Log.h"

namespace {

constexpr const char* kSource = "BuildSettings";

uint32_t ParseAppId(std::string_view text, uint32_t fallback) {
  const std::string s(text);
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  // strtoull accepts a minus sign and wraps the result, hence the test of the first character.
  // 4294967295 passes; 4294967296 or "12x" gives the fallback.
  if (s.empty() || end == s.c_str() || *end != '\0' || errno != 0 || v > UINT32_MAX || s[0] == '-') return fallback;
  return static_cast<uint32_t>(v);
}

std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  size_t start = 0;
  // "<=" allows a last pass at the very end, where the item is empty and dropped: "a, b," gives
  // "a" and "b", and empty text gives no items.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view item = text.substr(start, comma - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) items.emplace_back(item);
    start = comma + 1;
  }
  return items;
}

}  // namespace

BuildSettings BuildSettings::Load(const std::string& iniPath) {
  namespace d = build_defaults;
  BuildSettings s;
  s.fileVersion = d::kFileVersion;
  s.hostProduction = d::kHostProduction;
  s.hostSecond = d::kHostSecond;
  s.hostTest = d::kHostTest;
  s.suffixProduction = d::kSuffixProduction;
  s.suffixSecond = d::kSuffixSecond;
  s.suffixTest = d::kSuffixTest;
  s.imAppIdProduction = ParseAppId(d::kImAppIdProduction, 0);
  s.imAppIdSecond = ParseAppId(d::kImAppIdSecond, 0);
  s.imAppIdTest = ParseAppId(d::kImAppIdTest, 0);
  s.defaultGroupId = d::kDefaultGroupId;
  s.sdkKey = d::kSdkKey;
  s.sdkSecret = d::kSdkSecret;
  s.vendorWebDomain = d::kVendorWebDomain;
  s.vendorSupportUrl = d::kVendorSupportUrl;
  s.publisherKeys = SplitList(d::kPublisherKeys);
  s.caBundle = d::kCaBundle;

  IniDocument doc;
  if (iniPath.empty() || !doc.Load(iniPath)) return s;
  // A key that is present but empty still counts: it blanks a text field and empties a list, while
  // an app id keeps its earlier value through ParseAppId's fallback.
  const auto text = [&](const char* key, std::string& field) {
    if (auto v = doc.Get("build", key)) field = *v;
  };
  const auto appId = [&](const char* key, uint32_t& field) {
    if (auto v = doc.Get("build", key)) field = ParseAppId(*v, field);
  };
  const auto list = [&](const char* key, std::vector<std::string>& field) {
    if (auto v = doc.Get("build", key)) field = SplitList(*v);
  };
  text("file.version", s.fileVersion);
  text("host.production", s.hostProduction);
  text("host.second", s.hostSecond);
  text("host.test", s.hostTest);
  text("suffix.production", s.suffixProduction);
  text("suffix.second", s.suffixSecond);
  text("suffix.test", s.suffixTest);
  appId("im.appid.production", s.imAppIdProduction);
  appId("im.appid.second", s.imAppIdSecond);
  appId("im.appid.test", s.imAppIdTest);
  text("default.group.id", s.defaultGroupId);
  text("sdk.key", s.sdkKey);
  text("sdk.secret", s.sdkSecret);
  text("vendor.web.domain", s.vendorWebDomain);
  text("vendor.support.url", s.vendorSupportUrl);
  list("publisher.keys", s.publisherKeys);
  text("ca.bundle", s.caBundle);
  list("net.connect_to", s.netConnectTo);
  return s;
}

bool BuildSettings::OverrideHonoured() {
#if defined(OLVEX_SETTINGS_OVERRIDE)
  return true;
#else
  return false;
#endif
}

// The variable is read even when it will be ignored, so that the log can mention it. The empty
// path makes Load return before it opens a file.
BuildSettings BuildSettings::LoadForProcess(bool honourOverride) {
  const char* path = std::getenv("OLVEX_BUILD_SETTINGS");
  if (!honourOverride) {
    WriteLog(kLogModule, kSource, __LINE__, 4, "BuildSettings::Get, settings override off (a build for users)%s",
             path != nullptr ? ", OLVEX_BUILD_SETTINGS is set and ignored" : "");
    return Load("");
  }
  WriteLog(kLogModule, kSource, __LINE__, 4, "BuildSettings::Get, settings override on, OLVEX_BUILD_SETTINGS = %s",
           path != nullptr ? path : "(not set)");
  return Load(path != nullptr ? path : "");
}

const BuildSettings& BuildSettings::Get() {
  // The language runs this initialiser once, even with concurrent first callers; later changes to
  // the variable or the file go unnoticed.
  static const BuildSettings settings = LoadForProcess(OverrideHonoured());
  return settings;
}
