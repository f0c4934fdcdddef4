/*
 * Moves chat content in and out of a rich edit as plain text, each function accepting a null edit.
 * Slashes are doubled on reading and halved again by ChatEdit_InsertTagged.
 */
#include "chat/ChatEditSeam.h"

#include "app/TextUtil.h"

using namespace platform;

void ChatEdit_InsertRun(CRichEditUI* edit, const std::u16string& text, COLOR color, int indentTwips) {
  if (edit != nullptr && !text.empty()) edit->InsertText(text, color, indentTwips);
}

bool ChatEdit_InsertFace(CRichEditUI* edit, const EmojiInfo& face, int) {
  if (edit == nullptr) return false;
  edit->InsertText(face.code, 0xFFFFFFFF, 0);
  // False even though the code was written: no face object went in.
  return false;
}

std::u16string ChatEdit_GetMessageText(CRichEditUI* edit) {
  if (edit == nullptr) return {};
  std::u16string text = edit->GetText();
  EscapeSlashes(text);
  return text;
}

void ChatEdit_InsertTagged(CRichEditUI* edit, const std::u16string& text, COLOR color) {
  std::u16string run;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') continue;
    // "a//b" becomes "a/b"; a single slash stays.
    if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'/') ++i;
    run += text[i];
  }
  ChatEdit_InsertRun(edit, run, color, 0);
}
