/*
 * Splits tagged text into text runs and pictures in a single pass from left to right. Plain
 * characters gather in a run, which is handed out just before each picture and once at the end, so
 * the two callbacks together see the input in order. A slash that starts no valid tag falls back
 * to plain text.
 */
#include "chat/TaggedText.h"

#include "app/GlobalData.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace {

constexpr const char16_t* kOpenMark = u"[\"";
constexpr const char16_t* kCloseMark = u"\"]";

}  // namespace

void DecodeTaggedText(const std::u16string& input, const std::function<void(const std::u16string&)>& onRun,
                      const std::function<void(const TaggedPicture&)>& onPicture) {
  std::u16string text;
  text.reserve(input.size());
  for (char16_t c : input)
    if (c != u'\n') text += c;
  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  std::u16string run;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    // A slash at the very end has no letter after it and stays text.
    if (c != u'/' || i + 1 >= text.size()) {
      run += c;
      ++i;
      continue;
    }
    const char16_t letter = text[i + 1];
    if (letter == u'/') {
      run += u'/';
      i += 2;
      continue;
    }
    if (letter != u'f' && letter != u's' && letter != u'c') {
      run += c;
      ++i;
      continue;
    }
    // A tag: its value lies between the first opening mark after the letter and the first
    // closing mark after that.
    const size_t open = text.find(kOpenMark, i + 2);
    const size_t close = open == std::u16string::npos ? std::u16string::npos : text.find(kCloseMark, open + 2);
    // Rejects an empty value as well as a missing mark, so /c[""] is read as text.
    bool good = close != std::u16string::npos && close > open + 2;
    TaggedPicture picture;
    if (good) {
      const std::u16string value = text.substr(open + 2, close - open - 2);
      if (letter == u'c') {
        picture.file = value;
      } else {
        const int number = ParseTagId(text.c_str() + open);
        EmojiInfo info;
        // An id that is negative or not in the emoji table makes the whole tag plain text.
        good = number >= 0 && (letter == u'f' ? g->FindEmojiByFaceId(number, info) : g->FindEmojiByImageIndex(number, info));
        if (good) picture = TaggedPicture{GetEmojiDir() + info.file, info.faceId, info.imageIndex};
      }
    }
    if (!good) {
      // The slash is text; reading goes on with the letter.
      run += c;
      ++i;
      continue;
    }
    if (!run.empty()) onRun(run);
    run.clear();
    onPicture(picture);
    // Skips the two characters of the closing mark: in /c["a.png"] at 0 it stands at 9, and
    // reading resumes at 11.
    i = close + 2;
  }
  if (!run.empty()) onRun(run);
}

