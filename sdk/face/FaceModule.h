// The module's own state (inside GifSmiley.so): the host's functions and the test hooks' record.
#pragma once

#include <string>

#include "platform/toolkit/ClassRegistry.h"

namespace face {

const platform::ModuleHost* Host();
platform::IClassInstance* MakeFaceControl();

// Test hooks (see FaceTestHooks.h).
void NoteCreated();
void NoteDestroyed();
void RecordCall(const std::string& call);
bool TakeCreateFailure();

}  // namespace face
