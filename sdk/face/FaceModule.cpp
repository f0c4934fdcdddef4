// Entry points of "GifSmiley.so": it serves the face control's class.
#include "sdk/face/FaceModule.h"

#include <string>

#include "sdk/face/FaceControl.h"

namespace face {
namespace {

// Null until ModuleAttachHost has run; until then registering and unregistering both answer kFail.
const platform::ModuleHost* g_host = nullptr;
int g_live = 0;
int g_createFailures = 0;
std::string g_calls;

}  // namespace

const platform::ModuleHost* Host() { return g_host; }
void NoteCreated() { ++g_live; }
void NoteDestroyed() { --g_live; }
void RecordCall(const std::string& call) {
  // The size is tested before the append, so the last call accepted may carry the record a little
  // past 64 KiB; later ones are dropped until it is cleared.
  if (g_calls.size() < 64 * 1024) g_calls += call + "\n";
}
// Uses up one ordered failure per call: after FaceTestFailCreations(2), two calls answer true and
// the third false.
bool TakeCreateFailure() {
  if (g_createFailures <= 0) return false;
  --g_createFailures;
  return true;
}

}  // namespace face

extern "C" {
__attribute__((visibility("default"))) void ModuleAttachHost(const platform::ModuleHost* host) { face::g_host = host; }
__attribute__((visibility("default"))) long DllRegisterServer() {
  if (face::g_host == nullptr) return platform::kFail;
  face::g_host->registerClass(face::CLSID_FaceControl, &face::MakeFaceControl);
  return platform::kOk;
}
__attribute__((visibility("default"))) long DllUnregisterServer() {
  if (face::g_host == nullptr) return platform::kFail;
  face::g_host->unregisterClass(face::CLSID_FaceControl);
  return platform::kOk;
}

// Test hooks.
__attribute__((visibility("default"))) int FaceTestLiveCount() { return face::g_live; }
__attribute__((visibility("default"))) void FaceTestFailCreations(int count) { face::g_createFailures = count; }
// Points into the live record, so a later recorded call or a clear can invalidate it; copy the
// text before going on.
__attribute__((visibility("default"))) const char* FaceTestCalls() { return face::g_calls.c_str(); }
__attribute__((visibility("default"))) void FaceTestClearCalls() { face::g_calls.clear(); }
}
