// The chat's operations on a rich edit: coloured runs, faces, the content as message text and
// the decoding of pasted tagged text. SEAM: the rich edit does not hold face objects yet, so a
// face is written as its code and tags are read as text; the rich-edit helpers replace this.
#pragma once

#include <string>

#include "app/GlobalData.h"
#include "platform/toolkit/RichEditUI.h"

// `color` 0xAARRGGBB; the start indent in twips.
void ChatEdit_InsertRun(platform::CRichEditUI* edit, const std::u16string& text, platform::COLOR color, int indentTwips);
// A face at the caret at `size` pixels; false when it was not inserted as a face.
bool ChatEdit_InsertFace(platform::CRichEditUI* edit, const EmojiInfo& face, int size);
// The whole content as message text: every "/" doubled, faces as their codes.
std::u16string ChatEdit_GetMessageText(platform::CRichEditUI* edit);
// Pasted tagged text: "//" is one "/"; line feeds are dropped.
void ChatEdit_InsertTagged(platform::CRichEditUI* edit, const std::u16string& text, platform::COLOR color);
