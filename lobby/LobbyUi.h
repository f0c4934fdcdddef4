// The few window operations the lobby's windows share: boxes, moving one window onto
// another's rectangle, the program icon, opening a page or a file.
#pragma once

#include <string>

#include "platform/toolkit/WindowTypes.h"
#include "platform/toolkit/WindowMessage.h"

namespace lobby {

// A box owned by `owner` with the caption "提示"; returns IDOK or IDCANCEL.
int ShowBox(platform::HWND owner, const std::u16string& text, unsigned type = platform::MB_OK);

// Open a web page (platform::os::OpenUrl) or a local file by its absolute path (OpenFile); when
// nothing opened it (no browser or viewer on the system), a box owned by `owner` says so with
// the address, so the user can open it by hand. True when it was opened.
bool OpenUrlOrTell(platform::HWND owner, const std::string& url);
bool OpenFileOrTell(platform::HWND owner, const std::string& path);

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
