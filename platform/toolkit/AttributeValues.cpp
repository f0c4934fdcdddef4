/*
 * Turns UTF-16 attribute text into colours, numbers, rectangles, sizes, image descriptions and
 * name/value pairs, keeping no state between calls. ParseInt is the lenient base: ParseRect adds a
 * check for stray characters, ParseSize takes the first two numbers of a rectangle, and
 * ParseImageSpec hands its quoted values to ParseRect and ParseInt. Text that cannot be read gives
 * an empty optional, except that ParseBool answers false and ParseAttributeList returns false with
 * a message.
 */
#include "platform/toolkit/AttributeValues.h"

#include <cctype>
#include <cstdint>

namespace platform {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<COLOR> ParseColor(std::u16string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text.remove_prefix(2);
  else if (!text.empty() && text[0] == u'#') text.remove_prefix(1);
  // The prefix is gone by now, so 0x1234 has only four digits left and is refused.
  if (text.size() != 8 && text.size() != 6) return std::nullopt;
  std::uint32_t v = 0;
  for (char16_t c : text) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  // Six digits carry no alpha, so the top byte is filled in as opaque: #FF8000 gives 0xFFFF8000.
  if (text.size() == 6) v |= 0xFF000000u;
  return v;
}

std::optional<int> ParseInt(std::u16string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
    negative = text[0] == u'-';
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] < u'0' || text[0] > u'9') return std::nullopt;
  long long v = 0;
  for (char16_t c : text) {
    // Text after the digits is ignored, so 12px gives 12.
    if (c < u'0' || c > u'9') break;
    v = v * 10 + (c - u'0');
    // Clamping at each digit keeps v from overflowing however long the number is: 3000000000 gives
    // 2147483647, and with a minus sign -2147483647.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  return static_cast<int>(negative ? -v : v);
}

std::optional<RECT> ParseRect(std::u16string_view text) {
  int values[4] = {0, 0, 0, 0};
  text = Trim(text);
  if (text.empty()) return RECT{};
  // Numbers left out at the end stay 0: 1,2 gives {1, 2, 0, 0}. A gap, as in 1,,2, fails because
  // ParseInt gets an empty part.
  for (int i = 0; i < 4 && !text.empty(); ++i) {
    size_t comma = text.find(u',');
    auto part = Trim(text.substr(0, comma));
    auto v = ParseInt(part);
    if (!v) return std::nullopt;
    // ParseInt succeeded, so part is not empty and part[0] is valid. This refuses the trailing
    // text that ParseInt lets through, such as 5px.
    for (char16_t c : part.substr(part[0] == u'-' || part[0] == u'+' ? 1 : 0))
      if (c < u'0' || c > u'9') return std::nullopt;
    values[i] = *v;
    if (comma == std::u16string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(comma + 1);
      if (i == 3) return std::nullopt;  // a fifth number
    }
  }
  return RECT{values[0], values[1], values[2], values[3]};
}

std::optional<SIZE> ParseSize(std::u16string_view text) {
  auto r = ParseRect(text);
  if (!r) return std::nullopt;
  // A lone 24 gives a second value of 0; a third and fourth number must be valid but are dropped.
  return SIZE{r->left, r->top};
}

bool ParseBool(std::u16string_view text) {
  text = Trim(text);
  return text == u"true" || text == u"1" || text == u"True" || text == u"TRUE";
}

std::optional<ImageSpec> ParseImageSpec(std::u16string_view text) {
  ImageSpec spec;
  auto normalise = [](std::u16string_view f) {
    std::u16string out(f);
    for (auto& c : out)
      if (c == u'\\') c = u'/';
    return out;
  };
  std::u16string_view t = Trim(text);
  // Without both an equals sign and a single quote, the whole text is the file: img\bg.png gives
  // img/bg.png, with the other fields at their defaults.
  if (t.find(u'=') == std::u16string_view::npos || t.find(u'\'') == std::u16string_view::npos) {
    spec.file = normalise(t);  // a plain path
    return spec;
  }
  while (true) {
    t = Trim(t);
    if (t.empty()) break;
    size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) return std::nullopt;
    auto key = Trim(t.substr(0, eq));
    t.remove_prefix(eq + 1);
    t = Trim(t);
    if (t.empty() || (t[0] != u'\'' && t[0] != u'"')) return std::nullopt;
    char16_t q = t[0];
    size_t close = t.find(q, 1);
    if (close == std::u16string_view::npos) return std::nullopt;
    auto value = t.substr(1, close - 1);
    t.remove_prefix(close + 1);
    if (key == u"file" || key == u"res") {
      spec.file = normalise(value);
    } else if (key == u"dest") {
      auto r = ParseRect(value);
      if (!r) return std::nullopt;
      spec.dest = *r;
    } else if (key == u"source") {
      auto r = ParseRect(value);
      if (!r) return std::nullopt;
      spec.source = *r;
    } else if (key == u"corner") {
      auto r = ParseRect(value);
      if (!r) return std::nullopt;
      spec.corner = *r;
    } else if (key == u"fade") {
      auto v = ParseInt(value);
      if (!v) return std::nullopt;
      spec.fade = *v < 0 ? 0 : (*v > 255 ? 255 : *v);
    }
    // other keys (mask, xtiled, hole ...) are accepted and not used
  }
  return spec;
}

bool ParseAttributeList(std::u16string_view text, std::u16string* error,
                        void (*sink)(void*, std::u16string_view, std::u16string_view), void* ctx) {
  std::u16string_view t = text;
  while (true) {
    t = Trim(t);
    if (t.empty()) return true;
    size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) {
      if (error) *error = u"attribute without value: " + std::u16string(t);
      return false;
    }
    auto name = Trim(t.substr(0, eq));
    t.remove_prefix(eq + 1);
    t = Trim(t);
    if (t.empty() || (t[0] != u'"' && t[0] != u'\'')) {
      if (error) *error = u"value of '" + std::u16string(name) + u"' is not quoted";
      return false;
    }
    char16_t q = t[0];
    size_t close = t.find(q, 1);
    if (close == std::u16string_view::npos) {
      if (error) *error = u"value of '" + std::u16string(name) + u"' is not closed";
      return false;
    }
    // Pairs go out as they are read, so those before an error have already reached sink when false
    // is returned. The views point into the caller's text and are valid only as long as it is.
    sink(ctx, name, t.substr(1, close - 1));
    t.remove_prefix(close + 1);
  }
}

}  // namespace platform
