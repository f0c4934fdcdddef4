// The version check's call site in the login window: whether to offer an update, and the
// modal update window.
#pragma once

#include <string>

#include "platform/toolkit/WindowMessage.h"

namespace lobby {

// The executable's file version, which the check compares (not the displayed "1.0.5.0");
// empty when it cannot be read. Logged.
std::string GetLocalVersion();

// Whether the version check's version is newer than CGlobalData::m_strLocalVersion.
bool IsNewVersionAvailable();

// Creates the update window owned by `owner`, centres it and runs it modally; returns when it
// has closed (unless the update ended the program).
void OfferUpdate(platform::HWND owner);

}  // namespace lobby
