// The settings of the build: compiled-in defaults (cmake/BuildSettings.cmake), optionally
// overridden by the INI file that OLVEX_BUILD_SETTINGS names (section "build"). Read once.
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

  // The compiled-in values, then the overrides of `iniPath` (when not empty and readable).
  // Exposed so that tests can check the parsing without touching the process's copy.
  static BuildSettings Load(const std::string& iniPath);
};
