#include "platform/os/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/Folders.h"

namespace platform::os {
namespace {

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

int OpenLock(std::string_view name) {
  const std::string path = LockFilePath(name);
  if (path.empty()) return -1;
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int TryLock(int fd) {
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::string LockFilePath(std::string_view name) {
  if (!IsPlainName(name)) return {};
  const std::string dir = GetRuntimeDir();
  if (dir.empty()) return {};
  return dir + "/" + std::string(name) + ".lock";
}

LockFile::LockFile(LockFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool LockFile::Acquire(std::string_view name) {
  Release();
  const int fd = OpenLock(name);
  if (fd < 0) return false;
  if (TryLock(fd) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void LockFile::Release() {
  // The file stays: removing it would let a waiter lock a file that a new holder no longer uses.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool IsLockHeld(std::string_view name) {
  const int fd = OpenLock(name);
  if (fd < 0) return false;
  // flock locks belong to the open file description, so our own holder also blocks this probe.
  const bool held = TryLock(fd) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace platform::os
