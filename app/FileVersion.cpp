/*
 * Normalises a dotted version to four numbers, or gives an empty string for text it refuses.
 */
#include "app/FileVersion.h"

#include <cstdio>

#include "app/BuildSettings.h"

std::string GetExecutableFileVersion() { return ParseFileVersion(BuildSettings::Get().fileVersion); }

std::string ParseFileVersion(const std::string& text) {
  unsigned parts[4] = {0, 0, 0, 0};
  size_t count = 0;
  size_t i = 0;
  while (count < 4) {
    size_t start = i;
    unsigned long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6) value = value * 10 + (text[i++] - '0');
    // The six-digit limit keeps value far from overflow before this range test: 65535 passes,
    // 65536 is refused.
    if (i == start || value > 0xFFFF) return {};
    parts[count++] = static_cast<unsigned>(value);
    if (i == text.size()) break;
    if (text[i++] != '.') return {};
  }
  if (i != text.size()) return {};
  char out[32];
  std::snprintf(out, sizeof(out), "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  return out;
}
