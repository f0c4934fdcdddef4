// The system clipboard, as the chat's menus ask it.
#pragma once

namespace platform {

// True when the clipboard offers plain text (CF_TEXT).
bool ClipboardHasText();

}  // namespace platform
