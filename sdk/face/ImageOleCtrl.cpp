// Entry points of "ImageOleCtrl.so". The face control's class is served by GifSmiley.so; this
// module is registered beside it at start-up and serves no class of its own: the pictures'
// drawing is the rich edit's.
#include "platform/toolkit/ClassRegistry.h"

namespace {
const platform::ModuleHost* g_host = nullptr;
}

extern "C" {
__attribute__((visibility("default"))) void ModuleAttachHost(const platform::ModuleHost* host) { g_host = host; }
__attribute__((visibility("default"))) long DllRegisterServer() { return g_host != nullptr ? platform::kOk : platform::kFail; }
__attribute__((visibility("default"))) long DllUnregisterServer() { return g_host != nullptr ? platform::kOk : platform::kFail; }
}
