// Makes every file write of this process that would grow a file past `bytes` fail (EFBIG,
// SIGXFSZ ignored) for the life of the object: a full disk, or a settings file that cannot be
// written, for every user, root included. The limit is the process's, so keep the scope short:
// other threads' writes (the log) fail meanwhile too.
#pragma once

#include <sys/resource.h>

namespace olvex::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes = 16);
  ~FileSizeLimit();  // puts the old limit back
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit is in force (a test asserts it before relying on it).
  bool active() const { return active_; }
  // Lifts the limit now (before the object's end); a second call does nothing.
  void Lift();

 private:
  rlimit saved_{};
  bool active_ = false;
};

}  // namespace olvex::test
