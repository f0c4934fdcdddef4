// Text, faces and pictures in the chat's rich edits, through the edit's text services, and the
// chat's three text forms:
// - a face code: "[", one to three characters that are no square bracket, "]" (a face only when
//   the emoji table holds it);
// - message text: every "/" written "//", a face as its code, a picture as /c["file"];
// - tagged text (a paste): "//" is one "/", /f["face id"] and /s["image index"] are faces,
//   /c["file"] a picture; every other "/" is text.
// UI thread only; no state. Log lines carry the source name "RichEditUtil".
#pragma once

#include <string>

#include "chat/TaggedText.h"
#include "platform/toolkit/RichEditOle.h"

// Characters read: [first, end) into `text` (emptied first); 0 and empty without a range or
// with end not after first.
long RichEdit_GetTextRange(platform::ITextServices* textServices, const platform::CHARRANGE* range, std::u16string& text);
void RichEdit_SetSel(platform::ITextServices* textServices, long first, long end);
// The selection's format: "微软雅黑", 12 points, `color` (a Windows colour value), no effects.
void RichEdit_SetTextFormat(platform::ITextServices* textServices, platform::COLORREF color);
// Replaces the selection with `text` in `color`, gives its paragraph(s) the start indent (twips)
// and puts the caret after it.
void RichEdit_InsertText(platform::ITextServices* textServices, const std::u16string& text, platform::COLORREF color,
                         long startIndent);
// One face or picture at the caret, `size` pixels high. `file` is a regular local picture file or
// an "http://" address (drawn as a placeholder, never fetched). True when it was inserted.
bool RichEdit_InsertFace(platform::ITextServices* textServices, platform::ITextHost* textHost,
                         const std::u16string& file, int faceId, int imageIndex, int size);
// The whole content as message text.
std::u16string RichEdit_GetText(platform::ITextServices* textServices);

// Pastes tagged text at the caret: runs in `color` with no indent, faces and pictures at size 40.
void RichEdit_InsertTaggedText(platform::ITextServices* textServices, platform::ITextHost* textHost,
                               const std::u16string& text, platform::COLORREF color);
