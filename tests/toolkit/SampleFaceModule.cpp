// A small loadable module serving one creatable class, for the class registry tests.
#include <cstring>

#include "platform/toolkit/ClassRegistry.h"

namespace {

// Registering and unregistering both pass this one string, so they name the same class to the
// host.
constexpr char kClassId[] = "{5A3F0C9E-0000-4000-8000-00000000F00D}";
const platform::ModuleHost* g_host = nullptr;
// Raised by each constructor and lowered by the destructor, so it returns to 0 once every instance
// has been released.
int g_live = 0;

class SampleFace : public platform::IClassInstance {
 public:
  SampleFace() { ++g_live; }
  void* QueryInterface(const char* interfaceId) override {
    // The pointer goes out as void* made from a SampleFace*, so the caller must cast it back to
    // that very type.
    return std::strcmp(interfaceId, "sample.face") == 0 ? this : nullptr;
  }
  void Release() override { delete this; }
  int Answer() const { return 42; }

 private:
  // Private, so outside code cannot delete a SampleFace directly and has to call Release().
  ~SampleFace() override { --g_live; }
};

platform::IClassInstance* MakeFace() { return new SampleFace; }

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void ModuleAttachHost(const platform::ModuleHost* host) { g_host = host; }
__attribute__((visibility("default"))) long DllRegisterServer() {
  if (g_host == nullptr) return 1;
  g_host->registerClass(kClassId, &MakeFace);
  return 0;
}
__attribute__((visibility("default"))) long DllUnregisterServer() {
  if (g_host == nullptr) return 1;
  g_host->unregisterClass(kClassId);
  return 0;
}
__attribute__((visibility("default"))) int SampleFaceLiveCount() { return g_live; }
}
