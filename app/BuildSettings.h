// The settings of the build: compiled-in defaults (cmake/BuildSettings.cmake), in a developer or
// test build optionally overridden by the INI file that OLVEX_BUILD_SETTINGS names (section
// "build"). A build meant for users never reads that file: it could swap the trusted CA bundle
// and the installer's publisher keys. Read once; the log says whether the override is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BuildSettings {
  std::string fileVersion;
  std::string hostProduction;
  std::string hostSecond;
  std::string hostTest;
  std::string suffixProduction;
  std::string suffixSecond;
  std::string suffixTest;
  uint32_t imAppIdProduction = 0;
  uint32_t imAppIdSecond = 0;
  uint32_t imAppIdTest = 0;
  std::string defaultGroupId;
  std::string sdkKey;
  std::string sdkSecret;
  std::string vendorWebDomain;
  std::string vendorSupportUrl;
  std::vector<std::string> publisherKeys;  // hex Ed25519 public keys
  std::string caBundle;                    // PEM bundle path; empty = the system's store
  std::vector<std::string> netConnectTo;   // "HOST:PORT:TOHOST:TOPORT"; empty in products

  // The settings of this process (read on first use; thread-safe).
  static const BuildSettings& Get();

  // Whether this build honours OLVEX_BUILD_SETTINGS (the CMake option OLVEX_SETTINGS_OVERRIDE).
  static bool OverrideHonoured();

  // What Get() reads: the compiled-in values, and the file that OLVEX_BUILD_SETTINGS names only
  // when `honourOverride`; writes one log line saying which. Exposed for tests.
  static BuildSettings LoadForProcess(bool honourOverride);

  // The compiled-in values, then the overrides of `iniPath` (when not empty and readable).
  // Exposed so that tests can check the parsing without touching the process's copy.
  static BuildSettings Load(const std::string& iniPath);
};
