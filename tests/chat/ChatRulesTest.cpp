// The chat's window-free rules: the sender's name, the bubble's line layout, the history body.
#include <gtest/gtest.h>

#include <string>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "chat/BubbleLayout.h"
#include "chat/EmojiWnd.h"
#include "chat/HistoryMsgBody.h"

namespace {

TEST(SenderName, TrimmedAndCutAfterSixteenCharacters) {
  const struct { std::u16string in, shown; } cases[] = {
      {u"abcdefghijklmnop", u"abcdefghijklmnop"},         // 16: whole
      {u"abcdefghijklmnopq", u"abcdefghijklmnop..."},     // 17: cut
      {u"  abcdefghijklmnop \t", u"abcdefghijklmnop"},    // blanks dropped before counting
      {u"王老师", u"王老师"},
      {u"一二三四五六七八九十一二三四五六七", u"一二三四五六七八九十一二三四五六..."},
      {u"   ", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownSenderName(c.in), c.shown) << WideToUtf8(c.in);
}

TEST(SenderName, KeptToOneLineOfTheBubble) {
  // Every character 10 pixels wide; at most 100 pixels.
  const auto width = [](std::u16string_view s) { return static_cast<int>(s.size()) * 10; };
  const struct { std::u16string shown, fitted; } cases[] = {
      {u"abcdefghij", u"abcdefghij"},                 // 100: fits as it is
      {u"abcdefghijk", u"abcdefg..."},                // 110: cut, with "..."
      {u"abcdefghijklmnop...", u"abcdefg..."},        // the name rule's "..." not doubled
      {u"abcdef\U0001F600ghij", u"abcdef..."},        // a pair is not cut in two
      {u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", u"\U0001F600\U0001F600\U0001F600..."},
  };
  for (const auto& c : cases) EXPECT_EQ(FitSenderName(c.shown, 100, width), c.fitted) << WideToUtf8(c.shown);
  EXPECT_EQ(FitSenderName(u"abcdef", 20, width), u"a...");  // one character stays however narrow
}

// Every character 10 pixels wide; the pane 300 wide, the name 40: the first line holds
// 300 - 40 - 70 = 190 pixels (a Chinese system: 300 - 40 - 38), later lines 300 - 60.
BubbleLayoutInput Input(bool chinese = false) {
  BubbleLayoutInput in;
  in.clientWidth = 300;
  in.nameWidth = 40;
  in.chineseUi = chinese;
  in.width = [](std::u16string_view s) { return static_cast<int>(s.size()) * 10; };
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  in.findFace = [g](const std::u16string& code, EmojiInfo& out) { return g->FindEmojiByCode(code, out); };
  return in;
}

// The pieces as one text, a face as "<F id>".
std::u16string Flatten(const BubbleLayout& l) {
  std::u16string out;
  for (const BubblePiece& p : l.pieces) out += p.isFace ? u"<F" + Utf8ToWide(std::to_string(p.face.faceId)) + u">" : p.text;
  return out;
}

TEST(BubbleLayout, LinesWidthsAndHeights) {
  EmojiInfo smile;
  ASSERT_TRUE(Singleton<CGlobalData>::GetInstance()->FindEmojiByCode(u"[微笑]", smile));
  const std::u16string F = u"<F" + Utf8ToWide(std::to_string(smile.faceId)) + u">";
  const std::u16string long19(18, u'x');  // 180 + 10 reaches 190 with the 19th
  const struct {
    std::u16string text;
    bool chinese;
    std::u16string laidOut;
    int width, height;
  } cases[] = {
      {u"hello", false, u"hello", 50 + 40 + 30, 43},                   // width(text) + nameW + 30
      {u"hello[微笑]", false, u"hello" + F, 50 + 26 + 40 + 30, 43},    // a face adds 26
      {u"[微笑][微笑]", false, F + F, 52 + 40 + 30, 43},
      {u"[abc", false, u"[abc", 40 + 40 + 30, 43},                     // no closing bracket: text
      {u"[xyz]", false, u"[xyz]", 50 + 40 + 30, 43},                   // not in the table: text
      {u"ab\ncd", false, u"ab\ncd", 0, 70},                            // a line feed: second line
      {long19, false, long19, 180 + 40 + 30, 43},                      // 180 < 190: still one line
      {long19 + u"y", false, long19 + u"\ny", 0, 70},                  // the 19th reaches it
      {long19 + u"y", true, long19 + u"y", 190 + 40 + 30, 43},         // wider first line in Chinese
      {std::u16string(17, u'x') + u"[微笑]", false, std::u16string(17, u'x') + u"\n" + F, 0, 70},
      {std::u16string(60, u'x'), false, std::u16string(18, u'x') + u"\n" + std::u16string(23, u'x') + u"\n" +
                                           std::u16string(19, u'x'), 0, 97},  // later lines hold 240
      {u"a\n\nb", false, u"a\n\nb", 0, 97},
  };
  for (const auto& c : cases) {
    const BubbleLayout l = LayOutBubbleText(c.text, Input(c.chinese));
    EXPECT_EQ(Flatten(l), c.laidOut) << WideToUtf8(c.text);
    EXPECT_EQ(l.fixedWidth, c.width) << WideToUtf8(c.text);
    EXPECT_EQ(l.fixedHeight, c.height) << WideToUtf8(c.text);
  }
}

TEST(HistoryBody, TextAndFaceElementsJoinedInOrder) {
  const struct { const char* body; bool ok; const char* text; } cases[] = {
      {R"([{"msgType":"TIMTextElem","msgContent":{"text":"好"}},{"msgType":"TIMFaceElem","msgContent":{"data":"[微笑]"}},)"
       R"({"msgType":"TIMTextElem","msgContent":{"text":"!"}}])", true, "好[微笑]!"},
      {R"([{"msgType":"TIMImageElem","msgContent":{"url":"x"}},{"msgType":"TIMTextElem","msgContent":{"text":5}},)"
       R"({"msgType":"TIMTextElem","msgContent":"t"},{"msgType":1},{"msgContent":{"text":"n"}},7])", true, ""},
      {R"([{"msgType":"TIMTextElem","msgContent":{"text":"<b>x</b>"}}])", true, "<b>x</b>"},
      {R"({"msgType":"TIMTextElem"})", false, ""},
      {"not json", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    EXPECT_EQ(JoinHistoryMsgBody(c.body, text), c.ok) << c.body;
    EXPECT_EQ(text, c.text) << c.body;
  }
}

TEST(EmojiButtonName, LeadingDigitsWithAnOptionalSign) {
  const struct { std::u16string name; int value; } cases[] = {
      {u"12", 12}, {u"-1", -1}, {u"+7", 7}, {u"3x", 3}, {u"x3", 0}, {u"", 0}, {u"99999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.name), c.value) << WideToUtf8(c.name);
}

}  // namespace
