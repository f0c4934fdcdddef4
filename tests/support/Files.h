// Reading and writing whole files in tests, and finding files of the source tree.
#pragma once

#include <string>
#include <string_view>

namespace olvex::test {

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Replaces the file with these bytes; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// Waits until `path` exists and is not empty, and returns its bytes; empty after `timeoutMs`.
// For files another process writes.
std::string WaitForFile(const std::string& path, int timeoutMs);

// A path in the source tree ($OLVEX_SOURCE_DIR, which ctest sets; else the tree this was built
// from), e.g. SourcePath("skin").
std::string SourcePath(std::string_view relative);

}  // namespace olvex::test
