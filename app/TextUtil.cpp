/*
 * Converts text between UTF-8 and UTF-16 and holds small helpers for Base64, slashes, tags and the
 * machine type. Conversion to UTF-16 ends in Utf8ToWideInto, which copies leading ASCII directly
 * and hands the rest to DecodeUtf8; WideToUtf8 goes the other way through AppendUtf8. Malformed
 * input never fails a conversion: it turns into U+FFFD. The functions share no mutable state.
 */
#include "app/TextUtil.h"

#include <openssl/evp.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

namespace {

// Decodes by the Unicode "maximal subpart" rule: each ill-formed subsequence gives one U+FFFD,
// and decoding resumes at the first byte that could not belong to it. `emit` takes one UTF-16
// unit. Every input byte gives at most one unit.
template <class Emit>
void DecodeUtf8(std::string_view text, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      emit(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they fall
    // through to the replacement branch, as do stray continuation bytes and F5 to FF.
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // no overlong forms
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      emit(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      const unsigned char lower = (k == 0) ? lo : 0x80;
      const unsigned char upper = (k == 0) ? hi : 0xBF;
      // On a bad byte j stays on it, so it is decoded afresh as a possible start: E2 82 41 gives
      // one U+FFFD and then "A". Text that ends inside a sequence also gives one U+FFFD.
      if (j >= n || p[j] < lower || p[j] > upper) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
      // sign.
      cp = (cp << 6) | (p[j] & 0x3F);
    }
    if (!ok) {
      emit(kReplacement);
    } else if (cp < 0x10000) {
      emit(static_cast<char16_t>(cp));
    } else {
      // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves 0xF600,
      // whose upper ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
      cp -= 0x10000;
      emit(static_cast<char16_t>(0xD800 + (cp >> 10)));
      emit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    i = j;
  }
}

}  // namespace

std::u16string Utf8ToWide(std::string_view text) {
  // One unit per input byte is enough room, since no byte yields more than one; the resize below
  // trims what multi-byte characters leave over.
  std::u16string out(text.size(), u'\0');
  const size_t used = Utf8ToWideInto(text, out.data(), out.size());
  out.resize(used);
  return out;
}

// Returns the units the whole text needs, which can exceed `capacity`; only the first `capacity`
// are stored. The caller must compare the two, as WriteLog does to drop a long line. No
// terminating NUL is added.
size_t Utf8ToWideInto(std::string_view text, char16_t* out, size_t capacity) {
  // Log lines and most texts are ASCII: copy the leading ASCII run without the decoder.
  size_t count = 0;
  const size_t quick = std::min(text.size(), capacity);
  while (count + 8 <= quick) {
    uint64_t chunk;
    std::memcpy(&chunk, text.data() + count, 8);
    // The mask picks the top bit of all eight bytes at once; one set bit means a non-ASCII byte,
    // and the loop below then takes the ASCII bytes before it singly.
    if ((chunk & 0x8080808080808080ull) != 0) break;
    for (int k = 0; k < 8; ++k) out[count + k] = static_cast<char16_t>(text[count + k]);
    count += 8;
  }
  while (count < quick && static_cast<unsigned char>(text[count]) < 0x80) {
    out[count] = static_cast<char16_t>(text[count]);
    ++count;
  }
  if (count == text.size()) return count;
  text.remove_prefix(count);
  DecodeUtf8(text, [&](char16_t unit) {
    // Counting goes on past the end of the buffer: "abc" with a capacity of 2 stores "ab" and
    // returns 3.
    if (count < capacity) out[count] = unit;
    ++count;
  });
  return count;
}

std::u16string Utf8CStrToWide(const char* text) {
  if (text == nullptr) return {};
  return Utf8ToWide(std::string_view(text));
}

std::string WideToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    // A high surrogate followed by a low one is joined into one code point and both units are used
    // up. A surrogate without its partner becomes U+FFFD, so the output is valid UTF-8.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

// The locale's character set is UTF-8 on every machine we support (C.UTF-8 or xx_XX.UTF-8).
std::string WideToAnsi(std::u16string_view text) { return WideToUtf8(text); }

std::string Base64Encode(const void* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return {};
  std::string out;
  // EVP_EncodeBlock takes an int length: encode in chunks that are a multiple of 3 bytes.
  constexpr size_t kChunk = 3 * (1 << 20);
  const auto* in = static_cast<const unsigned char*>(bytes);
  out.reserve((length + 2) / 3 * 4);
  std::string buf;
  for (size_t done = 0; done < length;) {
    const size_t take = std::min(kChunk, length - done);
    // Four characters for every three bytes begun, plus one for the NUL that EVP_EncodeBlock adds:
    // 5 bytes need 8 + 1. The returned count leaves the NUL out, so it is not appended.
    buf.resize((take + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buf.data()), in + done,
                                        static_cast<int>(take));
    out.append(buf.data(), static_cast<size_t>(written));
    done += take;
  }
  return out;
}

void EscapeSlashes(std::u16string& text) {
  size_t pos = 0;
  while ((pos = text.find(u'/', pos)) != std::u16string::npos) {
    text.insert(pos, 1, u'/');
    // Steps over both the inserted slash and the original; otherwise the search would find the
    // same slash again and never end. "a/b" becomes "a//b".
    pos += 2;
  }
}

// Gives the text between the first [" and the next "] after it, so x["12"]y yields 12. Null, a
// missing bracket and an empty tag all give an empty string.
std::u16string GetTagText(const char16_t* text) {
  if (text == nullptr) return {};
  const std::u16string_view view(text);
  const size_t open = view.find(u"[\"");
  if (open == std::u16string_view::npos) return {};
  const size_t start = open + 2;
  const size_t close = view.find(u"\"]", start);
  if (close == std::u16string_view::npos || close == start) return {};
  return std::u16string(view.substr(start, close - start));
}

int ParseTagId(const char16_t* text) {
  const std::u16string tag = GetTagText(text);
  if (tag.empty()) return -1;
  int64_t value = 0;
  for (char16_t c : tag) {
    if (c < u'0' || c > u'9') return -1;
    // Once past the int32 maximum the value stops growing, so int64_t cannot overflow however long
    // the tag is, while later characters are still checked. A tag of 9999999999 thus gives
    // 2147483647, but 9999999999x gives -1.
    if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (c - u'0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int>(value);
}

bool IsOs64Bit() {
  struct utsname info {};
  // The answer comes from the machine name the kernel reports; a failed call or a name not listed
  // below counts as not 64-bit.
  if (uname(&info) != 0) return false;
  const std::string_view machine(info.machine);
  return machine == "x86_64" || machine == "aarch64" || machine == "ia64" || machine == "ppc64" ||
         machine == "ppc64le" || machine == "s390x" || machine == "riscv64" || machine == "mips64" ||
         machine == "loongarch64" || machine == "sparc64" || machine == "alpha";
}
