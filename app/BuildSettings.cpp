#include "app/BuildSettings.h"

#include <cstdlib>

#include "BuildDefaults.h"

BuildSettings BuildSettings::Load(const std::string&) {
  BuildSettings s;
  s.fileVersion = build_defaults::kFileVersion;
  s.hostProduction = build_defaults::kHostProduction;
  s.hostSecond = build_defaults::kHostSecond;
  s.hostTest = build_defaults::kHostTest;
  s.suffixProduction = build_defaults::kSuffixProduction;
  s.suffixSecond = build_defaults::kSuffixSecond;
  s.suffixTest = build_defaults::kSuffixTest;
  s.imAppIdProduction = static_cast<uint32_t>(std::strtoul(build_defaults::kImAppIdProduction, nullptr, 10));
  s.imAppIdSecond = static_cast<uint32_t>(std::strtoul(build_defaults::kImAppIdSecond, nullptr, 10));
  s.imAppIdTest = static_cast<uint32_t>(std::strtoul(build_defaults::kImAppIdTest, nullptr, 10));
  s.defaultGroupId = build_defaults::kDefaultGroupId;
  s.sdkKey = build_defaults::kSdkKey;
  s.sdkSecret = build_defaults::kSdkSecret;
  s.vendorWebDomain = build_defaults::kVendorWebDomain;
  s.vendorSupportUrl = build_defaults::kVendorSupportUrl;
  s.caBundle = build_defaults::kCaBundle;
  return s;
}

const BuildSettings& BuildSettings::Get() {
  static const BuildSettings settings = [] {
    const char* path = std::getenv("OLVEX_BUILD_SETTINGS");
    return Load(path != nullptr ? path : "");
  }();
  return settings;
}
