// The system clipboard's text, as the chat's menus ask it. Rich edits put tagged text there too
// when a copied selection holds faces or pictures (see RichEditUI.h).
#pragma once

#include <string>

namespace platform {

// True when the clipboard offers text (CF_TEXT: plain text, or a rich edit's tagged text).
bool ClipboardHasText();
std::u16string GetClipboardText();
void SetClipboardText(const std::u16string& text);

}  // namespace platform
