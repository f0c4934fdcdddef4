// What the version check hands the update window, under libFuzzer: the installer's file name
// made from any URL is never a path, and any version text compares without a fault, never
// newer than itself.
#include <cstdlib>
#include <string>

#include "lobby/UpdateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = lobby::InstallerFileName(text);
  if (name.empty() || name.size() > 200 || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find("..") != std::string::npos ||
      name.find('\0') != std::string::npos || name.front() == '.') {
    std::abort();
  }
  const size_t half = size / 2;
  const std::string a = text.substr(0, half), b = text.substr(half);
  if (lobby::IsNewerVersion(a, a)) std::abort();
  if (lobby::IsNewerVersion(a, b) && lobby::IsNewerVersion(b, a)) std::abort();
  return 0;
}
