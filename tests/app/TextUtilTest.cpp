#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/TextUtil.h"

namespace {

// Hex of UTF-16 units, so that failures show what came out.
std::string Units(const std::u16string& s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
    out += buf;
  }
  return out;
}

TEST(TextUtilTest, Utf8ToWideReplacesEachMalformedSequence) {
  const struct {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"演示", u"演示"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xC3", u"\uFFFD"},                           // cut off
      {"\xE6\x97x", u"\uFFFDx"},                     // cut off inside, then ASCII
      {"a\xFF" "b", u"a\uFFFDb"},                    // never valid
      {"\x80\x80", u"\uFFFD\uFFFD"},                 // stray continuation bytes
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                 // overlong "/"
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},       // overlong, three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF0\x9F\x98", u"\uFFFD"},                   // four-byte form cut off
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Units(Utf8ToWide(c.in)), Units(c.out)) << "input of " << c.in.size() << " bytes";
  }
  EXPECT_EQ(Utf8CStrToWide(nullptr), u"");
  EXPECT_EQ(Utf8CStrToWide("演示"), u"演示");
}

TEST(TextUtilTest, Utf8ToWideIntoTellsTheNeededLength) {
  char16_t buf[3] = {u'x', u'x', u'x'};
  EXPECT_EQ(Utf8ToWideInto("ab\xF0\x9F\x98\x80", buf, 2), 4u);
  EXPECT_EQ(std::u16string(buf, 3), u"abx");  // nothing beyond the capacity
}

TEST(TextUtilTest, WideToUtf8ReplacesLoneSurrogates) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"演示", "演示"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\xD83D", "\xEF\xBF\xBD"},                     // high, at the end
      {u"\xDE00x", "\xEF\xBF\xBDx"},                   // low, alone
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},   // pair in the wrong order
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(c.in), c.out) << Units(c.in);
    EXPECT_EQ(WideToAnsi(c.in), c.out) << Units(c.in);
  }
}

TEST(TextUtilTest, Base64EncodeMatchesRfc4648) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\x00", 3), "+/8A"},  // both non-alphanumeric letters, and a NUL
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.in.data(), c.in.size()), c.out) << c.in;
  EXPECT_EQ(Base64Encode(nullptr, 0), "");

  // Long input: no line breaks, length 4 * ceil(n / 3).
  const std::string big(100000, 'x');
  const std::string encoded = Base64Encode(big.data(), big.size());
  EXPECT_EQ(encoded.size(), 4 * ((big.size() + 2) / 3));
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

TEST(TextUtilTest, EscapeSlashesDoublesEverySlash) {
  const struct {
    std::u16string in, out;
  } cases[] = {{u"/", u"//"}, {u"abc", u"abc"}, {u"", u""}, {u"/a//", u"//a////"}, {u"路/径", u"路//径"}};
  for (const auto& c : cases) {
    std::u16string text = c.in;
    EscapeSlashes(text);
    EXPECT_EQ(Units(text), Units(c.out));
  }
}

TEST(TextUtilTest, TagsAreReadBetweenTheirMarks) {
  const struct {
    const char16_t* in;
    std::u16string text;
    int id;
  } cases[] = {
      {u"/c[\"C:\\a.png\"]", u"C:\\a.png", -1},
      {u"/f[\"12\"]", u"12", 12},
      {u"/s[\"007\"]tail", u"007", 7},
      {u"/f[\"1a\"]", u"1a", -1},
      {u"/f[\"-3\"]", u"-3", -1},
      {u"/f[\" 3\"]", u" 3", -1},
      {u"/f[\"\"]", u"", -1},                 // empty value
      {u"/f[\"12", u"", -1},                  // no closing mark
      {u"/f[12\"]", u"", -1},                 // no opening mark
      {u"", u"", -1},
      {u"/f[\"a\"]b\"]", u"a", -1},           // the first closing mark ends it
      {u"x[\"]\"]", u"]", -1},
      {u"/f[\"99999999999\"]", u"99999999999", INT_MAX},  // beyond 32 bits
      {u"/f[\"2147483647\"]", u"2147483647", INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Units(GetTagText(c.in)), Units(c.text)) << Units(c.in);
    EXPECT_EQ(ParseTagId(c.in), c.id) << Units(c.in);
  }
  EXPECT_EQ(GetTagText(nullptr), u"");
  EXPECT_EQ(ParseTagId(nullptr), -1);
}

TEST(TextUtilTest, Os64BitFollowsTheMachine) {
  EXPECT_EQ(IsOs64Bit(), sizeof(void*) == 8);  // our builds are native, so the two agree
}

}  // namespace
