// Messages of the chat windows among themselves (numbers count from WM_USER per receiver).
#pragma once

#include "platform/toolkit/WindowMessage.h"

// To the input bar: the face picked in the emoji panel (wParam = its face id).
inline constexpr unsigned WM_FACE_SEL = platform::WM_USER + 1;
// To the input bar: the IM SDK's answer to a send (wParam = the code, lParam = the send's number).
inline constexpr unsigned WM_SEND_MSG_RESULT = platform::WM_USER + 2;

// From the copy menu to the window that opened it (wParam = the rich edit, lParam 0).
inline constexpr unsigned WM_MENU_COPY = platform::WM_USER + 101;
inline constexpr unsigned WM_MENU_CUT = platform::WM_USER + 102;
inline constexpr unsigned WM_MENU_PASTE = platform::WM_USER + 103;
