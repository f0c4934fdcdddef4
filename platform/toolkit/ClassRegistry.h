// Creatable classes by class id, served by loadable modules beside the executable (in place of
// in-process COM servers). A module exports:
//   "ModuleAttachHost"    void(const ModuleHost*): keeps the host's registration functions;
//   "DllRegisterServer"   long(): registers its classes through the host, 0 for success;
//   "DllUnregisterServer" long(): unregisters them, 0 for success.
// Creating an instance by class id loads the serving module when it is not loaded.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What a module's factory makes; released with Release().
class IClassInstance {
 public:
  // The instance seen as the interface of that id, or null.
  virtual void* QueryInterface(const char* interfaceId) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~IClassInstance() = default;
};

extern "C" {
typedef IClassInstance* (*ClassFactory)();
struct ModuleHost {
  void (*registerClass)(const char* classId, ClassFactory factory);
  void (*unregisterClass)(const char* classId);
  // The host's SendMessage (UI thread): a module is linked apart from the host's windows.
  std::intptr_t (*sendMessage)(std::uintptr_t window, unsigned id, std::uintptr_t wParam, std::intptr_t lParam);
};
typedef void (*ModuleAttachHostFn)(const ModuleHost* host);
typedef long (*ModuleEntryFn)();
}

// Result codes (0 is success).
constexpr long kOk = 0;
constexpr long kFail = static_cast<long>(0x80004005);
constexpr long kModuleNotFound = static_cast<long>(0x8007007E);
constexpr long kEntryNotFound = static_cast<long>(0x8007007F);
constexpr long kClassNotRegistered = static_cast<long>(0x80040154);

// A file name is looked up beside the executable; a path is used as given. Loads the module
// and calls its register entry point; returns that result, or the load failure.
long RegisterModule(const std::string& module);
long UnregisterModule(const std::string& module);

// A new instance, or null with the reason in `result` (when given).
IClassInstance* CreateInstance(const std::string& classId, long* result = nullptr);
bool IsClassRegistered(const std::string& classId);

}  // namespace platform
