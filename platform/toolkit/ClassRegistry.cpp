#include "platform/toolkit/ClassRegistry.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/toolkit/WindowMessage.h"

namespace platform {
namespace {

struct ClassEntry {
  std::string module;  // full path of the serving module
  ClassFactory factory = nullptr;
};

struct State {
  // Recursive because a module's entry point calls HostRegister on the same thread while RunEntry
  // still holds the lock.
  std::recursive_mutex mutex;
  std::map<std::string, ClassEntry> classes;
  std::map<std::string, void*> loaded;  // module path -> handle
  std::string current;                  // module whose entry point runs now
};

State& state() {
  // Never deleted, so the table stays usable for code that runs during static destruction.
  static State* s = new State();
  return *s;
}

void HostRegister(const char* classId, ClassFactory factory) {
  if (classId == nullptr || factory == nullptr) return;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  // A second registration of an id replaces the first. Outside an entry point the current path is
  // empty, and CreateInstance then skips loading.
  s.classes[classId] = ClassEntry{s.current, factory};
}

void HostUnregister(const char* classId) {
  if (classId == nullptr) return;
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.classes.erase(classId);
}

std::intptr_t HostSendMessage(std::uintptr_t window, unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  return SendMessage(window, id, wParam, lParam);
}

const ModuleHost kHost{&HostRegister, &HostUnregister, &HostSendMessage};

std::string ResolveModule(const std::string& module) {
  if (module.find('/') != std::string::npos) return module;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return module;
  // readlink writes no terminating zero, so the length comes from n. With "/opt/app/main" and
  // "x.so" the result is "/opt/app/x.so".
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/') + 1) + module;
}

// Loads (once) and hands the module our registration functions. Null when it cannot be loaded.
void* Load(const std::string& path) {
  State& s = state();
  auto it = s.loaded.find(path);
  if (it != s.loaded.end()) return it->second;
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return nullptr;
  // The host table is handed over before any entry point runs, since registering needs it. It has
  // static lifetime, so the module may keep the pointer.
  if (auto attach = reinterpret_cast<ModuleAttachHostFn>(dlsym(h, "ModuleAttachHost"))) attach(&kHost);
  s.loaded[path] = h;
  return h;
}

long RunEntry(const std::string& module, const char* entry) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  std::string path = ResolveModule(module);
  void* h = Load(path);
  if (h == nullptr) return kModuleNotFound;
  auto fn = reinterpret_cast<ModuleEntryFn>(dlsym(h, entry));
  if (fn == nullptr) return kEntryNotFound;
  // Saved and restored so that an entry point which registers another module gets its own path
  // back for its later registrations.
  std::string previous = s.current;
  s.current = path;
  long r = fn();
  s.current = previous;
  return r;
}

}  // namespace

long RegisterModule(const std::string& module) { return RunEntry(module, "DllRegisterServer"); }

long UnregisterModule(const std::string& module) {
  long r = RunEntry(module, "DllUnregisterServer");
  if (r == kModuleNotFound) return r;
  // Whatever the module did, nothing of it stays creatable. It stays loaded: instances made
  // earlier may still run its code.
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  std::string path = ResolveModule(module);
  for (auto it = s.classes.begin(); it != s.classes.end();) {
    // Compares resolved paths as text, so the module must be named in a way that resolves to the
    // same string as at registration. This sweep also runs when the unregister entry is absent.
    if (it->second.module == path) it = s.classes.erase(it);
    else ++it;
  }
  return r;
}

IClassInstance* CreateInstance(const std::string& classId, long* result) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  auto it = s.classes.find(classId);
  if (it == s.classes.end()) {
    if (result != nullptr) *result = kClassNotRegistered;
    return nullptr;
  }
  if (!it->second.module.empty() && Load(it->second.module) == nullptr) {
    if (result != nullptr) *result = kModuleNotFound;
    return nullptr;
  }
  IClassInstance* instance = it->second.factory();
  if (result != nullptr) *result = instance != nullptr ? kOk : kFail;
  return instance;
}

bool IsClassRegistered(const std::string& classId) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  return s.classes.count(classId) != 0;
}

}  // namespace platform
