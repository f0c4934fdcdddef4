// A per-user named lock, in place of a named mutex: a lock file in the runtime folder, held
// with flock. The lock goes with the holder: closing the file, exiting or crashing releases it.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

class LockFile {
 public:
  LockFile() = default;
  ~LockFile() { Release(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  LockFile(LockFile&& other) noexcept;
  LockFile& operator=(LockFile&& other) noexcept;

  // Takes the lock `name` without waiting. False when another holder has it, the name is not a
  // plain file name, or the runtime folder cannot be had. Acquiring again releases the old lock.
  bool Acquire(std::string_view name);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when some process (this one included) holds the lock `name`. Never takes it for longer
// than the test itself.
bool IsLockHeld(std::string_view name);

// The file behind a lock name; empty for a name that is not a plain file name
// (letters, digits, '.', '_', '-'; not starting with '.').
std::string LockFilePath(std::string_view name);

}  // namespace platform::os
