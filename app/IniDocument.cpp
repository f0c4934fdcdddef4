/*
 * Holds a profile file as plain lines and changes one line at a time, so comments, blank lines and
 * unrelated entries survive a load, edit and save. Get and Set locate their line through Find,
 * which scans afresh on each call, so there is no index to keep in step with lines_. Encoding and
 * line endings are not preserved: Serialize joins the lines with "\n", and UTF-16 input has become
 * UTF-8 by then.
 */
#include "app/IniDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/TextUtil.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// Returns a view into the argument's storage, so the result must not outlive it.
std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// Folds only A to Z; bytes of non-ASCII UTF-8 characters must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "[name]" -> name (trimmed); nullopt when the line is not a section header.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // The line starts with "[", so close is at least 1 and the length cannot wrap. Text after the
  // bracket is ignored: "[build] x" gives "build".
  return Trim(line.substr(1, close - 1));
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Decodes a file that begins with the UTF-16LE byte-order mark (as a Windows writer leaves it).
std::string FromUtf16Le(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  // Starts after the two mark bytes and drops an odd last byte. The low byte comes first: 2D 4E
  // becomes U+4E2D.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return WideToUtf8(wide);
}

// write may accept only part of the data, so the loop resumes at the first unwritten byte.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IniDocument::Load(const std::string& path) {
  lines_.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file counts as success, which lets CIniFile::WriteString go on to create it.
  if (fd < 0) return errno == ENOENT;
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  LoadText(std::move(bytes));
  return true;
}

void IniDocument::LoadText(std::string bytes) {
  lines_.clear();
  std::string text;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    text = FromUtf16Le(bytes);
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = bytes.substr(3);
  } else {
    text = std::move(bytes);
  }
  size_t start = 0;
  // A final line break adds no empty line: "a\n" gives one line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

IniDocument::Located IniDocument::Find(std::string_view section, std::string_view key) const {
  Located at;
  bool inSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = lines_[i];
    if (const auto name = SectionName(line)) {
      if (inSection) break;  // the first matching section ends here
      inSection = EqualNoCase(*name, section);
      // The header counts as the last entry at first, so a key added to an empty section goes
      // directly below it.
      if (inSection) at.sectionLine = at.lastEntryLine = i;
      continue;
    }
    if (!inSection) continue;
    if (!Trim(line).empty()) at.lastEntryLine = i;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The first match wins, but the scan goes on because lastEntryLine still has to reach the
    // section's end.
    if (at.keyLine == npos && EqualNoCase(Trim(line.substr(0, eq)), key)) at.keyLine = i;
  }
  return at;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const Located at = Find(section, key);
  if (at.keyLine == npos) return std::nullopt;
  const std::string_view line = lines_[at.keyLine];
  // Find records only lines that contain "=", so find succeeds here. The first one splits the
  // line: "a=b=c" gives "b=c".
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view trimmedKey = Trim(key);
  const std::string_view trimmedSection = Trim(section);
  // Such names would not be found again: "]" would end the section name early and "=" the key, and
  // a key starting with "[" could read as a header.
  if (trimmedKey.empty() || trimmedSection.empty() || HasLineBreak(key) || HasLineBreak(section) ||
      key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos ||
      trimmedKey.front() == '[' || trimmedKey.front() == ';') {
    return false;
  }

  // One line per value, whatever the caller passes.
  std::string stored;
  stored.reserve(value.size() + 2);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      stored.push_back(' ');
    } else {
      stored.push_back(value[i]);
    }
  }
  // The reader trims blanks and drops one pair of enclosing quotes: quote what it would change.
  const bool needsQuotes =
      !stored.empty() && (kBlanks.find(stored.front()) != std::string_view::npos ||
                          kBlanks.find(stored.back()) != std::string_view::npos ||
                          (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') &&
                           stored.back() == stored.front()));
  // Get removes just the outer pair, so a value that already has quotes comes back with them.
  if (needsQuotes) {
    stored.insert(stored.begin(), '"');
    stored.push_back('"');
  }

  std::string entry = std::string(trimmedKey) + "=" + stored;
  // Runs after the checks, so a refused call leaves the lines unchanged.
  const Located at = Find(trimmedSection, trimmedKey);
  if (at.keyLine != npos) {
    lines_[at.keyLine] = std::move(entry);
  } else if (at.sectionLine != npos) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.lastEntryLine + 1), std::move(entry));
  } else {
    std::string header;
    header.reserve(trimmedSection.size() + 2);
    header.append("[").append(trimmedSection).append("]");
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
  }
  return true;
}

std::string IniDocument::Serialize() const {
  std::string out;
  // A first line that begins like a byte-order mark gets a real one in front, so that reading
  // the file back does not take its first bytes for an encoding mark.
  if (!lines_.empty() && (lines_[0].compare(0, 3, "\xEF\xBB\xBF") == 0 || lines_[0].compare(0, 2, "\xFF\xFE") == 0)) {
    out = "\xEF\xBB\xBF";
  }
  for (const std::string& line : lines_) {
    out += line;
    out += '\n';
  }
  return out;
}

bool IniDocument::Save(const std::string& path) const {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  // rename works only within one file system, hence a sibling of the target. mkostemp writes the
  // chosen name into tmp, which rename and unlink use later.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;

  // Keep the permissions of the file being replaced; a new file is the user's only (0600).
  struct stat old {};
  // The mask keeps the permission bits and drops the file type that st_mode also holds.
  if (stat(path.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);

  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  const bool written = WriteAll(fd, Serialize()) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    // A failure here does not alter the result, as the new file is already in place.
    fsync(dfd);
    close(dfd);
  }
  return true;
}
