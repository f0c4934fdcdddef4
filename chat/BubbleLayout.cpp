/*
 * Breaks a message into text and face pieces by measuring as it goes: `run` gathers text not yet
 * emitted, `used` is the width already emitted on the current line, and a line ends where the two
 * together reach the limit. LayOutBubbleText fills the line beside the name and, at the first
 * break, passes the rest to FillLaterLines, which appends to the same result. Each break adds one
 * line to the height, counted by only one of the two. The sender-name functions work apart from
 * this.
 */
#include "chat/BubbleLayout.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x3000; }

// Keeps no state but the reference, so a second Builder on the same layout carries on where the
// first stopped: text joins the last piece unless that piece is a face.
class Builder {
 public:
  explicit Builder(BubbleLayout& out) : out_(out) {}
  void Text(std::u16string_view s) {
    if (s.empty()) return;
    if (!out_.pieces.empty() && !out_.pieces.back().isFace) out_.pieces.back().text += s;
    else out_.pieces.push_back(BubblePiece{false, std::u16string(s), {}});
  }
  void Face(const EmojiInfo& e) { out_.pieces.push_back(BubblePiece{true, {}, e}); }

 private:
  BubbleLayout& out_;
};

// Lines after the first, from `text` (which may start with the line feed that ends the first).
void FillLaterLines(std::u16string_view text, const BubbleLayoutInput& in, BubbleLayout& out) {
  Builder b(out);
  const int limit = in.clientWidth - (in.chineseUi ? 28 : 60);
  std::u16string run;
  int used = 0;
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c == u'\n') {
      b.Text(run + u"\n");
      run.clear();
      used = 0;
      out.fixedHeight += kBubbleLineHeight;
      ++i;
      continue;
    }
    // A "[" with no "]" after it is ordinary text; otherwise the part up to the first "]" is
    // looked up as one code, brackets included.
    const size_t close = c == u'[' ? text.find(u']', i + 1) : std::u16string_view::npos;
    if (close != std::u16string_view::npos) {
      const std::u16string code(text.substr(i, close - i + 1));
      EmojiInfo face;
      if (in.findFace(code, face)) {
        b.Text(run);
        used += in.width(run);
        run.clear();
        // Reaching the limit already breaks: with a limit of 240 and 214 used, 214 + 26 = 240 puts
        // the face on a new line, which then starts with 26 used.
        if (used + kBubbleFaceWidth >= limit) {
          b.Text(u"\n");
          out.fixedHeight += kBubbleLineHeight;
          b.Face(face);
          used = kBubbleFaceWidth;
        } else {
          b.Face(face);
          used += kBubbleFaceWidth;
        }
      } else if (in.width(run + code) + used >= limit) {
        // An unknown code that does not fit moves whole to the next line instead of being split.
        b.Text(run + u"\n");
        run = code;
        used = 0;
        out.fixedHeight += kBubbleLineHeight;
      } else {
        run += code;
      }
      i = close + 1;
      continue;
    }
    run += c;
    if (in.width(run) + used >= limit) {
      run.pop_back();
      b.Text(run + u"\n");
      run.assign(1, c);
      used = 0;
      out.fixedHeight += kBubbleLineHeight;
    }
    ++i;
  }
  b.Text(run);
}

}  // namespace

BubbleLayout LayOutBubbleText(std::u16string_view text, const BubbleLayoutInput& in) {
  BubbleLayout out;
  Builder b(out);
  // With a pane of 300, a name of 50 and `chineseUi` false, this line gets 300 - 50 - 70 = 180 and
  // later ones 300 - 60 = 240.
  const int limit = in.clientWidth - in.nameWidth - (in.chineseUi ? 38 : 70);
  std::u16string run;
  int used = 0;
  // `at` is the start of the item that did not fit, which must not be emitted yet: FillLaterLines
  // reads it again. The break is already in the text, so its height is added here.
  auto handOver = [&](size_t at) {
    out.fixedHeight += kBubbleLineHeight;
    FillLaterLines(text.substr(at), in, out);
  };
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c == u'\n') {
      b.Text(run);
      FillLaterLines(text.substr(i), in, out);  // the line feed adds its own line there
      return out;
    }
    const size_t close = c == u'[' ? text.find(u']', i + 1) : std::u16string_view::npos;
    if (close != std::u16string_view::npos) {
      const std::u16string code(text.substr(i, close - i + 1));
      EmojiInfo face;
      if (in.findFace(code, face)) {
        b.Text(run);
        used += in.width(run);
        run.clear();
        if (used + kBubbleFaceWidth >= limit) {
          b.Text(u"\n");
          handOver(i);
          return out;
        }
        b.Face(face);
        used += kBubbleFaceWidth;
      } else {
        if (in.width(run + code) + used >= limit) {
          b.Text(run + u"\n");
          handOver(i);
          return out;
        }
        run += code;
      }
      i = close + 1;
      continue;
    }
    run += c;
    if (in.width(run) + used >= limit) {
      run.pop_back();
      b.Text(run + u"\n");
      handOver(i);
      return out;
    }
    ++i;
  }
  b.Text(run);
  // Reached only without a break, so one width fits the whole bubble: text 100 and name 50 give
  // 180.
  const int lastWidth = in.width(run);
  if (lastWidth + used < limit) out.fixedWidth = lastWidth + used + in.nameWidth + 30;
  return out;
}

namespace {

// `s` must not be empty.
void PopCharacter(std::u16string& s) {
  s.pop_back();
  if (!s.empty() && s.back() >= 0xD800 && s.back() <= 0xDBFF) s.pop_back();  // never half a pair
}

}  // namespace

std::u16string FitSenderName(std::u16string shown, int maxWidth, const std::function<int(std::u16string_view)>& width) {
  if (width(shown) <= maxWidth) return shown;
  static constexpr std::u16string_view kEllipsis = u"...";
  // An ending left by an earlier cut goes first, so that it is not doubled.
  if (shown.size() > kEllipsis.size() && std::u16string_view(shown).substr(shown.size() - kEllipsis.size()) == kEllipsis)
    shown.resize(shown.size() - kEllipsis.size());
  while (shown.size() > 1 && width(shown + std::u16string(kEllipsis)) > maxWidth) {
    const std::u16string before = shown;
    PopCharacter(shown);
    // A lone surrogate pair is removed whole, so it is put back and stays even when too wide.
    if (shown.empty()) {
      shown = before;
      break;
    }
  }
  return shown + std::u16string(kEllipsis);
}

std::u16string ShownSenderName(std::u16string_view name) {
  size_t first = 0, last = name.size();
  while (first < last && IsBlank(name[first])) ++first;
  while (last > first && IsBlank(name[last - 1])) --last;
  std::u16string shown(name.substr(first, last - first));
  if (shown.size() > 16) {
    // Never cut a character in two.
    size_t cut = 16;
    // A high surrogate at index 15 lowers the cut to 15, leaving out the whole pair.
    if (cut > 0 && shown[cut - 1] >= 0xD800 && shown[cut - 1] <= 0xDBFF) --cut;
    shown = shown.substr(0, cut) + u"...";
  }
  return shown;
}
