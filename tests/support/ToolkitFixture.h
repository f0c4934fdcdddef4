// The toolkit in a test: the process's application (offscreen under ctest) and the folder the
// skins are read from; a gtest fixture that sets both up before each test and turns the loop
// after it, so that the windows a test closed are gone before the next one starts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace olvex::test {

// The sample skins of the toolkit's own tests (and of this library's).
inline constexpr const char* kSampleSkins = "tests/toolkit/skins";

// Makes the application on first use and reads skins from `skinFolder` (a path in the source
// tree, see SourcePath) from now on.
void SetUpToolkit(std::string_view skinFolder = "skin");

class ToolkitTest : public ::testing::Test {
 protected:
  explicit ToolkitTest(std::string skinFolder = "skin") : skinFolder_(std::move(skinFolder)) {}
  void SetUp() override;
  void TearDown() override;

 private:
  std::string skinFolder_;
};

}  // namespace olvex::test
