// Test hooks of the face control, read from the loaded GifSmiley.so (tests only).
#pragma once

#include <dlfcn.h>

#include <string>

namespace face::test {

// The hooks of the module already loaded from `path` (the class registry loads it); null
// members when it is not loaded.
struct Hooks {
  int (*liveCount)() = nullptr;             // face control objects alive
  void (*failCreations)(int count) = nullptr;  // the next `count` creations give no object
  const char* (*calls)() = nullptr;         // setter calls in order, one a line
  void (*clearCalls)() = nullptr;
};

inline Hooks LoadHooks(const std::string& path) {
  Hooks h;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return h;
  h.liveCount = reinterpret_cast<int (*)()>(dlsym(module, "FaceTestLiveCount"));
  h.failCreations = reinterpret_cast<void (*)(int)>(dlsym(module, "FaceTestFailCreations"));
  h.calls = reinterpret_cast<const char* (*)()>(dlsym(module, "FaceTestCalls"));
  h.clearCalls = reinterpret_cast<void (*)()>(dlsym(module, "FaceTestClearCalls"));
  dlclose(module);  // the registry keeps it loaded
  return h;
}

}  // namespace face::test
