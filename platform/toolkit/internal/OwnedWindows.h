// Owned windows follow their owner's minimise and restore (toolkit-internal).
#pragma once

#include "platform/toolkit/WindowMessage.h"

namespace platform {

void HideOwnedWindows(HWND owner);
void RestoreOwnedWindows(HWND owner);

}  // namespace platform
