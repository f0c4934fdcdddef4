// The version check's call site in the login window. SCAFFOLD: the comparison and the update
// window are written with the update issue; until then no update is offered.
#pragma once

#include <string>

#include "app/FileVersion.h"
#include "platform/toolkit/WindowMessage.h"

namespace lobby {

// The executable's file version, which the check compares (not the displayed "1.0.5.0").
inline std::string GetLocalVersion() { return GetExecutableFileVersion(); }

// SCAFFOLD: always false until the version comparison lands.
inline bool IsNewVersionAvailable() { return false; }

// SCAFFOLD: opens the modal update window once it exists.
inline void OfferUpdate(platform::HWND owner) { (void)owner; }

}  // namespace lobby
