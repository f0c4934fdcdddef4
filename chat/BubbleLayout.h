// How a chat bubble's text is laid out: the name on the first line, the text after it broken
// into lines by measured width, faces 26 pixels wide, each further line 27 pixels high. The
// result is what to insert into the bubble's edit, in order, and the bubble's fixed size.
// Window-free: the pane measures with its font and inserts what comes out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GlobalData.h"

inline constexpr int kBubbleOneLineHeight = 43;
inline constexpr int kBubbleLineHeight = 27;
inline constexpr int kBubbleFaceWidth = 26;

struct BubblePiece {
  bool isFace = false;
  std::u16string text;  // a run of text (with its "\n"s) when not a face
  EmojiInfo face;
};

struct BubbleLayoutInput {
  int clientWidth = 0;       // of the pane
  int nameWidth = 0;         // of the shown name
  bool chineseUi = false;    // the user's language is 2052 or 1028: narrower margins
  std::function<int(std::u16string_view)> width;                      // measured on one line
  std::function<bool(const std::u16string& code, EmojiInfo& out)> findFace;  // the emoji table
};

struct BubbleLayout {
  std::vector<BubblePiece> pieces;  // adjacent runs of text are joined
  int fixedWidth = 0;               // 0: the bubble stretches (more than one line)
  int fixedHeight = kBubbleOneLineHeight;
};

BubbleLayout LayOutBubbleText(std::u16string_view text, const BubbleLayoutInput& in);

// The sender's name as shown: blanks trimmed off both ends, more than 16 characters cut to 16
// and "..." added.
std::u16string ShownSenderName(std::u16string_view name);

// The shown name kept to one line of the bubble: wider than `maxWidth` (measured on one line),
// it is cut further and ends in "..." (at least one character stays). The bubble's height
// counts the name as one line, so a name that wrapped would push the message's last line out.
std::u16string FitSenderName(std::u16string shown, int maxWidth, const std::function<int(std::u16string_view)>& width);

// The widest a bubble's name may be in a pane of `clientWidth`: a later line's width for other
// languages, which leaves room for the line's indent and the two blanks after the name.
inline int MaxSenderNameWidth(int clientWidth) { return clientWidth - 60; }
