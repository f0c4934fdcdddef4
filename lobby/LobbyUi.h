// The few window operations the lobby's windows share: boxes, moving one window onto
// another's rectangle, the program icon.
#pragma once

#include <string>

#include "platform/toolkit/WindowTypes.h"
#include "platform/toolkit/WindowMessage.h"

namespace lobby {

// A box owned by `owner` with the caption "提示"; returns IDOK or IDCANCEL.
int ShowBox(platform::HWND owner, const std::u16string& text, unsigned type = platform::MB_OK);

// The window's rectangle in screen coordinates (empty when there is no such window).
void GetScreenRect(platform::HWND window, platform::RECT& rc);

// Places `window` on the screen rectangle of `from` (position and size), without repainting.
void MoveOnto(platform::HWND window, platform::HWND from);

// The program icon as the window's big and small icon.
void SetProgramIcon(platform::HWND window);

// Repaints the window now.
void UpdateNow(platform::HWND window);

// Ends the message loop with exit code 0.
void QuitLoop();

}  // namespace lobby
