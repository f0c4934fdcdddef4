// The profile-file format behind CIniFile and the build-settings override: a file read into
// lines, looked up and edited by section and key, written back whole. UTF-8 text throughout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
 public:
  // Reads `path`. A missing file gives an empty document; false for any other read error
  // (the document is then empty and must not be written over the file).
  bool Load(const std::string& path);
  // The same from the file's bytes (a UTF-16LE or UTF-8 byte-order mark is honoured).
  void LoadText(std::string bytes);

  // The value of the first `key` in the first `section` (ASCII case ignored), with blanks
  // around it trimmed and one pair of enclosing quotes removed; nullopt when absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets the value, adding the section (at the end) or the key (after the section's last
  // entry) when missing. Line breaks in `value` become blanks; a value that would lose
  // blanks or quotes on reading is written in quotes. False for a section or key that
  // cannot be written safely (empty, line breaks, "]" in a section, "=" in a key, or a key
  // beginning with "[" or ";").
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // Replaces `path` with the document: temporary file in the same folder, then rename.
  // False (and the old file untouched) on any failure.
  bool Save(const std::string& path) const;

  std::string Serialize() const;

 private:
  struct Located {
    size_t sectionLine = npos;  // index of the section's header line
    size_t lastEntryLine = npos;  // last non-blank line of the section
    size_t keyLine = npos;
  };
  static constexpr size_t npos = static_cast<size_t>(-1);
  Located Find(std::string_view section, std::string_view key) const;

  std::vector<std::string> lines_;
};
