// MaskJsonMember: a scanner, not a parser, so that cut-off and broken replies are masked too.
#include <string>
#include <string_view>

#include "app/Log.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text[i]` is an opening quote: the index just past the closing quote (or the end).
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
    const size_t end = SkipString(text, i);
    out.append(text.substr(i, end - i));
    const bool named = end - i == member.size() + 2 && end <= text.size() && text[end - 1] == '"' &&
                       text.substr(i + 1, member.size()) == member;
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
