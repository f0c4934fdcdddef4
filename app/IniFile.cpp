#include "app/IniFile.h"

#include <cstdint>
#include <string>

#include "app/IniDocument.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace {

// Reads stop at 1023 characters (UTF-16 units), as through a 1024-character buffer.
constexpr size_t kMaxValueLength = 1023;

// The profile-integer rules: leading blanks, an optional sign, then decimal digits or "0x" and
// hex digits, up to the first other character. Arithmetic wraps at 32 bits.
int32_t ParseProfileInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  uint32_t value = 0;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    for (i += 2; i < s.size(); ++i) {
      const char c = s[i];
      uint32_t digit;
      if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
      else break;
      value = value * 16 + digit;
    }
  } else {
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + static_cast<uint32_t>(s[i] - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace

CIniFile::CIniFile(const std::u16string& fileName) : m_strPath(GetSettingsFilePath(fileName)) {}

std::u16string CIniFile::ReadString(const std::u16string& key) const {
  IniDocument doc;
  if (!doc.Load(WideToUtf8(m_strPath))) return {};
  const auto value = doc.Get(WideToUtf8(m_strSection), WideToUtf8(key));
  if (!value) return {};
  std::u16string wide = Utf8ToWide(*value);
  if (wide.size() > kMaxValueLength) {
    wide.resize(kMaxValueLength);
    // Never hand out half of a surrogate pair.
    if (wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  }
  return wide;
}

int32_t CIniFile::ReadInt(const std::u16string& key, int32_t def) const {
  IniDocument doc;
  if (!doc.Load(WideToUtf8(m_strPath))) return def;
  const auto value = doc.Get(WideToUtf8(m_strSection), WideToUtf8(key));
  if (!value || value->empty()) return def;
  return ParseProfileInt(*value);
}

bool CIniFile::WriteString(const std::u16string& key, const std::u16string& value) {
  const std::string path = WideToUtf8(m_strPath);
  IniDocument doc;
  if (!doc.Load(path)) return false;  // never overwrite a file we could not read
  if (!doc.Set(WideToUtf8(m_strSection), WideToUtf8(key), WideToUtf8(value))) return false;
  return doc.Save(path);
}

bool CIniFile::WriteInt(const std::u16string& key, int32_t value) {
  return WriteString(key, Utf8ToWide(std::to_string(value)));
}
