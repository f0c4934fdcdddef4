// A loadable module serving one class of rich-edit objects, for the rich edit's tests: the
// object keeps its data and its client site, nothing else.
#include <cstring>

#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/RichEditOle.h"

namespace {

constexpr char kClassId[] = "{5A3F0C9E-0000-4000-8000-0000000B1EC7}";
// Set by ModuleAttachHost, which has to run before the register entry points; until then they
// return 1 and do nothing.
const platform::ModuleHost* g_host = nullptr;
// Goes up in the constructor and down in the destructor, so a reference that is never released
// keeps it above 0.
int g_live = 0;

class SampleObject final : public platform::IClassInstance, public platform::IOleObject {
 public:
  SampleObject() { ++g_live; }
  void* QueryInterface(const char* id) override {
    // With two base classes the object has two interface addresses. The cast picks the IOleObject
    // one before it becomes void*, and the added reference belongs to the caller.
    if (std::strcmp(id, platform::IID_IOleObject) != 0) return nullptr;
    AddRef();
    return static_cast<platform::IOleObject*>(this);
  }
  void AddRef() override { ++refs_; }
  void Release() override {
    if (--refs_ == 0) delete this;
  }
  platform::HRESULT SetClientSite(platform::IOleClientSite* site) override {
    site_ = site;
    return platform::S_OK;
  }
  platform::HRESULT GetObjectData(platform::RichEditObjectData* data) override {
    *data = data_;
    return platform::S_OK;
  }
  platform::HRESULT SetObjectData(const platform::RichEditObjectData& data) override {
    data_ = data;
    return platform::S_OK;
  }

 private:
  // Private, so that outside code can end an object only through Release.
  ~SampleObject() { --g_live; }
  unsigned long refs_ = 1;
  platform::IOleClientSite* site_ = nullptr;
  platform::RichEditObjectData data_;
};

// The new object starts with one reference, which passes to the caller.
platform::IClassInstance* Make() { return new SampleObject; }

}  // namespace

extern "C" {
__attribute__((visibility("default"))) void ModuleAttachHost(const platform::ModuleHost* host) { g_host = host; }
__attribute__((visibility("default"))) long DllRegisterServer() {
  if (g_host == nullptr) return 1;
  g_host->registerClass(kClassId, &Make);
  return 0;
}
__attribute__((visibility("default"))) long DllUnregisterServer() {
  if (g_host == nullptr) return 1;
  g_host->unregisterClass(kClassId);
  return 0;
}
__attribute__((visibility("default"))) int SampleObjectLiveCount() { return g_live; }
}
