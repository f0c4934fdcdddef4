// One settings file of the user's settings folder (GetSettingsDir), in the profile-file format:
//   [section]
//   key=value
// Sections and keys match without regard to ASCII case. The file is UTF-8 (a UTF-8 BOM is
// accepted on read). Used on the UI thread only.
//
// Values are single-line: a line break in a value is stored as a blank (CR, LF and CR LF each
// become one U+0020), so a value can never start a new key or section. Brackets and "=" inside
// a value are plain text. Every write replaces the whole file atomically (temporary file in
// the same folder, then rename), so a crash never leaves half a file; a failed write returns
// false and leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>

class CIniFile {
 public:
  // `fileName` is a file name in the user's settings folder ("appconfig.ini").
  explicit CIniFile(const std::u16string& fileName);
  ~CIniFile() = default;

  void SetSection(const std::u16string& section) { m_strSection = section; }

  // The value (at most 1023 UTF-16 units), or empty when the file, section or key is missing.
  std::u16string ReadString(const std::u16string& key) const;
  // Profile-integer rules: leading blanks skipped, optional sign, decimal digits or "0x" hex;
  // a value that does not start with a number gives 0, a missing key `def`.
  int32_t ReadInt(const std::u16string& key, int32_t def) const;
  // Creates the file or section when missing. False when the file could not be replaced.
  [[nodiscard]] bool WriteString(const std::u16string& key, const std::u16string& value);
  [[nodiscard]] bool WriteInt(const std::u16string& key, int32_t value);

  const std::u16string& Path() const { return m_strPath; }

  std::u16string m_strPath;
  std::u16string m_strSection;
};
