#include "tests/support/FileSizeLimit.h"

#include <csignal>

namespace olvex::test {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  // Past the limit the kernel sends SIGXFSZ, which ends the process unless ignored; ignored,
  // the write fails with EFBIG as the code under test must handle.
  signal(SIGXFSZ, SIG_IGN);
  if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
  rlimit tiny = saved_;
  tiny.rlim_cur = bytes;
  active_ = setrlimit(RLIMIT_FSIZE, &tiny) == 0;
}

FileSizeLimit::~FileSizeLimit() { Lift(); }

void FileSizeLimit::Lift() {
  if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
  active_ = false;
}

}  // namespace olvex::test
