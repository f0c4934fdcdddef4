// Stand-in face-control module for the start-up tests. Each entry point appends
// "<entry> <module>" to the file named by OLVEX_TEST_MODULE_LOG; a module whose name appears in
// OLVEX_TEST_MODULE_FAIL reports failure (E_FAIL). Built without entry points when NO_ENTRIES.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef NO_ENTRIES
namespace {

long Record(const char* entry) {
  if (const char* log = std::getenv("OLVEX_TEST_MODULE_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s %s\n", entry, MODULE_NAME);
      std::fclose(f);
    }
  }
  const char* fail = std::getenv("OLVEX_TEST_MODULE_FAIL");
  return fail != nullptr && std::strstr(fail, MODULE_NAME) != nullptr ? static_cast<long>(0x80004005L) : 0L;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) long DllRegisterServer() { return Record("register"); }
extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() { return Record("unregister"); }
#else
extern "C" __attribute__((visibility("default"))) int FaceModuleWithoutEntries() { return 0; }
#endif
