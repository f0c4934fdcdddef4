// The class registry of loadable modules: register, create, unregister, faults.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/toolkit/ClassRegistry.h"

using namespace platform;

namespace {

constexpr char kClassId[] = "{5A3F0C9E-0000-4000-8000-00000000F00D}";

// readlink writes no terminator, so the string is built from the returned length: "/b/bin/t" gives
// "/b/bin/" + name. If readlink fails, exe is empty, find_last_of gives npos, npos + 1 wraps to 0,
// and the bare name comes back.
std::string BesideExe(const std::string& name) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  std::string exe(buf, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.find_last_of('/') + 1) + name;
}

TEST(ClassRegistry, RegisterCreateUnregister) {
  EXPECT_FALSE(IsClassRegistered(kClassId));
  long result = 0;
  EXPECT_EQ(CreateInstance(kClassId, &result), nullptr);
  EXPECT_EQ(result, kClassNotRegistered);

  // A bare file name is found beside the executable.
  ASSERT_EQ(RegisterModule("libtoolkit_sample_face.so"), kOk);
  EXPECT_TRUE(IsClassRegistered(kClassId));
  IClassInstance* face = CreateInstance(kClassId, &result);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(result, kOk);
  EXPECT_EQ(face->QueryInterface("sample.face"), face);
  EXPECT_EQ(face->QueryInterface("other"), nullptr);
  // The module is loaded now; its own count shows the instance and its release.
  void* module = dlopen(BesideExe("libtoolkit_sample_face.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD returns a handle only for a library already in the process, so non-null proves the
  // registry loaded it.
  ASSERT_NE(module, nullptr);
  auto* live = reinterpret_cast<int (*)()>(dlsym(module, "SampleFaceLiveCount"));
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live(), 1);
  face->Release();
  EXPECT_EQ(live(), 0);
  // Gives back the reference that the dlopen above added; otherwise the test itself would keep the
  // module loaded.
  dlclose(module);

  EXPECT_EQ(UnregisterModule("libtoolkit_sample_face.so"), kOk);
  EXPECT_FALSE(IsClassRegistered(kClassId));
  EXPECT_EQ(CreateInstance(kClassId, &result), nullptr);
  EXPECT_EQ(result, kClassNotRegistered);
  // Registering again makes it creatable again.
  ASSERT_EQ(RegisterModule("libtoolkit_sample_face.so"), kOk);
  // The result pointer may be left out.
  IClassInstance* again = CreateInstance(kClassId);
  ASSERT_NE(again, nullptr);
  again->Release();
  EXPECT_EQ(UnregisterModule("libtoolkit_sample_face.so"), kOk);
}

// Two failures are told apart: a file that can't be found, by bare name or absolute path, and a
// library that is there but lacks the register entry points. Unregistering reports the same codes
// as registering.
TEST(ClassRegistry, MissingModuleAndMissingEntryPointsAreErrors) {
  EXPECT_EQ(RegisterModule("libno_such_module.so"), kModuleNotFound);
  EXPECT_EQ(UnregisterModule("/nonexistent/libno_such_module.so"), kModuleNotFound);
  EXPECT_EQ(RegisterModule("libtoolkit_no_entry.so"), kEntryNotFound);
  EXPECT_EQ(UnregisterModule("libtoolkit_no_entry.so"), kEntryNotFound);
}

}  // namespace
