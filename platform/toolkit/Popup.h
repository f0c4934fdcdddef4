// Popup windows (a picker, a context menu) that go away when the user presses a mouse button
// anywhere else in the program: while such a window is shown, a press outside it reaches it as
// WM_KILLFOCUS (its OnKillFocus), also where no window manager moves the focus (a bare X
// server, the offscreen platform). Under a window manager the loss of the activation sends the
// same message, as for every window.
#pragma once

#include "platform/toolkit/WindowMessage.h"

namespace platform {

// Marks (or unmarks) a toolkit window as a popup; forgotten when the window is destroyed.
void SetClosesOnOutsidePress(HWND window, bool on = true);

}  // namespace platform
