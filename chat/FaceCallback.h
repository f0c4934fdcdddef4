// The face control's OLE callback for one of the chat's rich edits: made, given the host window
// and the edit's text services, and installed (the edit keeps it). A paste into the edit then
// reaches the host as the paste notification (WM_NOTIFY, code 0x800), which inserts the text.
#pragma once

#include "platform/toolkit/RichEditUI.h"

// 0 when installed; else why not (the face control missing, say): the edit goes on without it.
long InstallFaceCallback(platform::CRichEditUI* edit, platform::HWND host);
