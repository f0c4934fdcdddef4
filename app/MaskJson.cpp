// MaskJsonMember: a scanner, not a parser, so that cut-off and broken replies are masked too. It
// reads each key as the JSON parser reads it (escapes decoded), so a key written as "d\u0061ta"
// is the member "data" for the mask exactly as it is for the reply's reader.
#include <string>
#include <string_view>

#include "app/Log.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text[i]` is an opening quote: the index just past the closing quote (or the end). A backslash
// always takes the next character with it, the rule by which the parser finds a string's end.
size_t SkipString(std::string_view text, size_t i) {
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at `text[i]` as a number, or -1.
long Hex4(std::string_view text, size_t i) {
  if (i + 4 > text.size()) return -1;
  long value = 0;
  for (size_t k = i; k < i + 4; ++k) {
    const int d = HexDigit(text[k]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Compares a string's decoded bytes, fed one at a time, with a name.
class NameMatcher {
 public:
  explicit NameMatcher(std::string_view name) : m_name(name) {}
  void Put(char c) {
    if (m_same && m_matched < m_name.size() && m_name[m_matched] == c) {
      ++m_matched;
    } else {
      m_same = false;
    }
  }
  void PutCodePoint(unsigned long cp) {  // as UTF-8, the parser's encoding
    if (cp < 0x80) {
      Put(static_cast<char>(cp));
    } else if (cp < 0x800) {
      Put(static_cast<char>(0xC0 | (cp >> 6)));
      Put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      Put(static_cast<char>(0xE0 | (cp >> 12)));
      Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      Put(static_cast<char>(0xF0 | (cp >> 18)));
      Put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  void Refuse() { m_same = false; }  // the parser refuses this string: it names nothing
  bool Equal() const { return m_same && m_matched == m_name.size(); }

 private:
  std::string_view m_name;
  size_t m_matched = 0;
  bool m_same = true;
};

// The escape at `text[i]` (a backslash) fed to `matcher`; the index just past it.
size_t DecodeEscape(std::string_view text, size_t i, NameMatcher& matcher) {
  if (i + 1 >= text.size()) return text.size();
  switch (text[i + 1]) {
    case '"': matcher.Put('"'); return i + 2;
    case '\\': matcher.Put('\\'); return i + 2;
    case '/': matcher.Put('/'); return i + 2;
    case 'b': matcher.Put('\b'); return i + 2;
    case 'f': matcher.Put('\f'); return i + 2;
    case 'n': matcher.Put('\n'); return i + 2;
    case 'r': matcher.Put('\r'); return i + 2;
    case 't': matcher.Put('\t'); return i + 2;
    case 'u': break;
    default: matcher.Refuse(); return i + 2;
  }
  // Hex digits are never a quote or a backslash, so reading them keeps SkipString's boundary.
  long cp = Hex4(text, i + 2);
  if (cp < 0) {
    matcher.Refuse();
    return i + 2;
  }
  size_t next = i + 6;
  if (cp >= 0xD800 && cp <= 0xDBFF) {  // a high surrogate must be followed by a low one
    const long low = next + 1 < text.size() && text[next] == '\\' && text[next + 1] == 'u' ? Hex4(text, next + 2) : -1;
    if (low < 0xDC00 || low > 0xDFFF) {
      matcher.Refuse();
      return next;
    }
    cp = ((cp - 0xD800) << 10 | (low - 0xDC00)) + 0x10000;
    next += 6;
  }
  matcher.PutCodePoint(static_cast<unsigned long>(cp));
  return next;
}

// `text[i]` is an opening quote. Sets `end` just past the closing quote (or to the end) and
// tells whether the string closed and reads, decoded, as `name`.
bool StringIsName(std::string_view text, size_t i, std::string_view name, size_t& end) {
  NameMatcher matcher(name);
  for (++i; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      end = i + 1;
      return matcher.Equal();
    }
    if (c == '\\') {
      i = DecodeEscape(text, i, matcher);
    } else {
      matcher.Put(c);
      ++i;
    }
  }
  end = text.size();
  return false;  // cut off inside the key: no value follows
}

// The index just past the value starting at `i` (or the end when it is cut off).
size_t SkipValue(std::string_view text, size_t i) {
  if (i >= text.size()) return i;
  const char c = text[i];
  if (c == '"') return SkipString(text, i);
  if (c == '{' || c == '[') {
    int depth = 0;
    while (i < text.size()) {
      const char d = text[i];
      if (d == '"') {
        i = SkipString(text, i);
        continue;
      }
      if (d == '{' || d == '[') ++depth;
      if (d == '}' || d == ']') {
        if (--depth == 0) return i + 1;
      }
      ++i;
    }
    return i;
  }
  // Number, literal or anything else: up to the next delimiter.
  while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && !IsBlank(text[i])) ++i;
  return i;
}

}  // namespace

std::string MaskJsonMember(std::string_view text, std::string_view member) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '"') {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    const bool named = StringIsName(text, i, member, end);
    out.append(text.substr(i, end - i));
    i = end;
    if (!named) continue;
    size_t j = i;
    while (j < text.size() && IsBlank(text[j])) ++j;
    if (j >= text.size() || text[j] != ':') continue;  // a value that happens to equal the name
    ++j;
    while (j < text.size() && IsBlank(text[j])) ++j;
    out.append(text.substr(i, j - i));
    // Mask even a value cut off before it began: the reply ended right after the colon.
    out.append("\"***\"");
    i = SkipValue(text, j);
  }
  return out;
}
